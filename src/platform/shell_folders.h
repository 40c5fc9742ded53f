// The shell's special folders, looked up each time they are needed; empty when not found.
#pragma once

#include <string>

namespace shell_folders {

std::wstring AppData();       // per-user roaming application data
std::wstring Desktop();
std::wstring ProgramMenu();   // the user's program menu folder

// Makes the per-user base folders that may be missing (Linux: the application data and program
// menu folders of a new home, which the XDG base directory rules let a writer create; Windows has
// them from the start).
void MakeMissingBaseFolders();

// The file name ending of a shortcut on this platform (".lnk"; ".desktop" for desktop entries).
extern const wchar_t* const kShortcutExtension;

}  // namespace shell_folders
