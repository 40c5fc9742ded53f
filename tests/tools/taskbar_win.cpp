// Test tool standing in for the task bar: sends a top-level window, found by its title, the system
// command a task bar button sends.
//
//   taskbar restore|minimize TITLE     exit code 0 when the window was found
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  HWND window = FindWindowW(nullptr, argv[2]);
  if (!window) return 1;
  WPARAM command = std::wstring(argv[1]) == L"minimize" ? SC_MINIMIZE : SC_RESTORE;
  PostMessageW(window, WM_SYSCOMMAND, command, 0);
  return 0;
}
