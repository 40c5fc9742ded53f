// Special folders on Windows: the shell's folder ids.
#include "platform/shell_folders.h"

#include <windows.h>
#include <shlobj.h>

namespace shell_folders {

namespace {

// Asks the shell for the folder on every call and turns a failure into an empty path. Desktop and
// ProgramMenu go through an item id list, AppData gets its path directly.
std::wstring FromIdList(int csidl) {
  LPITEMIDLIST list = nullptr;
  wchar_t path[MAX_PATH] = L"";
  if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, csidl, &list)) && list) {
    if (!SHGetPathFromIDListW(list, path)) path[0] = L'\0';
    // The shell allocates the list and leaves freeing it to the caller, even when it yields no
    // path.
    CoTaskMemFree(list);
  }
  return path;
}

}  // namespace

const wchar_t* const kShortcutExtension = L".lnk";

std::wstring AppData() {
  wchar_t path[MAX_PATH] = L"";
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) {
    return std::wstring();
  }
  return path;
}

void MakeMissingBaseFolders() {}

std::wstring Desktop() { return FromIdList(CSIDL_DESKTOP); }

std::wstring ProgramMenu() { return FromIdList(CSIDL_PROGRAMS); }

}  // namespace shell_folders
