// Windows: the walk of the cache folder. Junctions and directory symbolic links are removed as
// links without entering them, so nothing outside the folder is touched.
#include "mainwnd/cache_cleaning.h"

#include <windows.h>

#include "platform/debug_output.h"
#include "platform/text.h"

namespace cache_cleaning {

namespace {

// Deletes the link itself through a handle to it, and only when that handle is a symbolic link
// or junction: where the system opens the target instead (Wine with Unix symbolic links), nothing
// is deleted.
bool RemoveLink(const std::wstring& full) {
  HANDLE h = CreateFileW(full.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  FILE_ATTRIBUTE_TAG_INFO info{};
  bool removed = false;
  if (GetFileInformationByHandleEx(h, FileAttributeTagInfo, &info, sizeof info) &&
      (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(info.ReparseTag)) {
    FILE_DISPOSITION_INFO dispose{TRUE};
    removed = SetFileInformationByHandle(h, FileDispositionInfo, &dispose, sizeof dispose) != FALSE;
  } else {
    SetLastError(ERROR_ACCESS_DENIED);
  }
  DWORD error = GetLastError();
  CloseHandle(h);
  SetLastError(error);
  return removed;
}

bool CleanFolderInto(const std::wstring& path, DebugOutputBuffer& out) {
  out.Add(lines::Cleaning(path));
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((path + L"\\*.*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    std::wstring name = found.cFileName;
    if (name == L"." || name == L".." || text::EqualsIgnoreCase(name, L"desktop.ini")) continue;
    std::wstring full = path + L"\\" + name;
    const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // A link's attributes are left alone: they may be its target's.
    DWORD attributes = link ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(full.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
      SetFileAttributesW(full.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (link) {
        RemoveLink(full);
      } else {
        CleanFolderInto(full, out);
        RemoveDirectoryW(full.c_str());  // stays when something is left inside
      }
    } else if (link ? RemoveLink(full) : DeleteFileW(full.c_str()) != FALSE) {
      out.Add(lines::Cleaning(name));
    } else {
      out.Add(lines::DeleteFailed(name, static_cast<long>(GetLastError())));
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

}  // namespace

// The debugger gets each line at once, standard error in large pieces.
bool CleanFolder(const std::wstring& path) {
  DebugOutputBuffer out;
  return CleanFolderInto(path, out);
}

}  // namespace cache_cleaning
