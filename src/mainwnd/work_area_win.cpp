// The maximised layout on Windows: the screen minus the height of the task bar docked at the
// bottom; the system's work area when the task bar is elsewhere or not there.
#include "mainwnd/work_area.h"

#include <windows.h>

#include "ui/window_state.h"

ui::CRect MaximizedLayoutRect() {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  HWND taskbar = FindWindowW(L"Shell_TrayWnd", L"");
  RECT bar{};
  if (taskbar && IsWindowVisible(taskbar) && GetWindowRect(taskbar, &bar) && bar.top > 0 && bar.bottom >= height &&
      bar.left <= 0 && bar.right >= width)
    return ui::CRect{0, 0, width, height - (bar.bottom - bar.top)};
  return ui::WorkArea();
}
