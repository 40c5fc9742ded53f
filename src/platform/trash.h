// Removing a file or a folder the way a user could undo: the recycle bin on Windows, the
// freedesktop trash on Linux.
#pragma once

#include <string>

// Moves `path` (a file, or a folder with everything in it) to the trash without any dialog or
// progress window. True when the shell reports success.
bool ShellDeletePath(const std::wstring& path);
