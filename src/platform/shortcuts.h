// Shortcuts: .lnk files through the shell link object on Windows, desktop entries on Linux.
#pragma once

#include <string>

namespace shortcuts {

struct Shortcut {
  std::wstring target;
  std::wstring arguments;   // one text, as a command line would carry it after the program
  std::wstring iconPath;    // empty: the target's own icon
  int iconIndex = 0;
  // The shortcut starts the program's own windows. On Linux only such an entry names their class,
  // so that a dock never shows a running window as an entry that does something else.
  bool startsWindows = true;
};

// Saves the shortcut at `path` (a file with shell_folders::kShortcutExtension), replacing a file
// of that name. No description, shown normally, no working folder, no hot key. True when saved.
bool Save(const std::wstring& path, const Shortcut& shortcut);

}  // namespace shortcuts
