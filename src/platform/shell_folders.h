// The shell's special folders, looked up each time they are needed; empty when not found.
#pragma once

#include <string>

namespace shell_folders {

std::wstring AppData();       // per-user roaming application data
std::wstring Desktop();
std::wstring ProgramMenu();   // the user's program menu folder

// The file name ending of a shortcut on this platform (".lnk"; ".desktop" for desktop entries).
extern const wchar_t* const kShortcutExtension;

}  // namespace shell_folders
