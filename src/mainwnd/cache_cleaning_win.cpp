// Windows: the WinINet cache entries (cookies kept) and the temporary internet files folder.
#include "mainwnd/cache_cleaning.h"

#include <windows.h>
#include <shlobj.h>
#include <wininet.h>

#include <cstdint>
#include <vector>

#include "platform/debug_output.h"

namespace cache_cleaning {

namespace {

// A buffer of `bytes` bytes, aligned for the entry record.
struct EntryBuffer {
  std::vector<std::uint64_t> words;
  // Rounds up to whole 8-byte words: 100 bytes take 13 words, 0 bytes none, and then Entry() is
  // null.
  explicit EntryBuffer(DWORD bytes) : words((bytes + 7) / 8) {}
  INTERNET_CACHE_ENTRY_INFOW* Entry() {
    return words.empty() ? nullptr : reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(words.data());
  }
};

}  // namespace

bool DeleteUrlCacheEntries() {
  DWORD size = 0;
  // Without a buffer this call serves to put the first entry's byte count into size.
  HANDLE probe = FindFirstUrlCacheEntryW(nullptr, nullptr, &size);
  DebugOutput(lines::FirstSearch(probe != nullptr, size));
  if (probe) FindCloseUrlCache(probe);
  EntryBuffer buffer(size);
  HANDLE search = FindFirstUrlCacheEntryW(nullptr, buffer.Entry(), &size);
  if (!search) {
    DebugOutput(lines::SecondSearch(false, 0));
    return false;
  }
  DebugOutput(lines::SecondSearch(true, size));
  for (;;) {
    INTERNET_CACHE_ENTRY_INFOW* entry = buffer.Entry();
    // The result is not looked at, so an entry that cannot be deleted does not stop the walk.
    if (!(entry->CacheEntryType & COOKIE_CACHE_ENTRY)) DeleteUrlCacheEntryW(entry->lpszSourceUrlName);
    // Entries vary in length, so each is measured first; size still 0 means there is no next one.
    // Replacing the buffer ends the old entry's life, so its deletion comes before.
    size = 0;
    FindNextUrlCacheEntryW(search, nullptr, &size);
    buffer = EntryBuffer(size);
    if (!size || !FindNextUrlCacheEntryW(search, buffer.Entry(), &size)) break;
  }
  FindCloseUrlCache(search);
  return true;
}

std::wstring InternetCacheFolder() {
  wchar_t path[MAX_PATH] = {};
  // FALSE: a missing folder is not created.
  if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_INTERNET_CACHE, FALSE)) return std::wstring();
  return path;
}

}  // namespace cache_cleaning
