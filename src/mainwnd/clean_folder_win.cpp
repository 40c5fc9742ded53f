// Windows: the walk of the cache folder. Junctions and directory symbolic links are removed as
// links without entering them, so nothing outside the folder is touched.
#include "mainwnd/cache_cleaning.h"

#include <windows.h>

#include "platform/debug_output.h"
#include "platform/text.h"

namespace cache_cleaning {

bool CleanFolder(const std::wstring& path) {
  DebugOutput(lines::Cleaning(path));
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
      if (!link) CleanFolder(full);
      RemoveDirectoryW(full.c_str());  // stays when something is left inside
    } else if (DeleteFileW(full.c_str())) {
      DebugOutput(lines::Cleaning(name));
    } else {
      DebugOutput(lines::DeleteFailed(name, static_cast<long>(GetLastError())));
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

}  // namespace cache_cleaning
