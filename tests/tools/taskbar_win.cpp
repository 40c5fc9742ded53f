// Test tool standing in for the Windows shell's task bar: what it is and what it sends a window,
// found by its title (exit code 1 when there is none).
//
//   taskbar bar HEIGHT          a window of the task bar's class ("Shell_TrayWnd", no title) docked
//                               at the bottom of the screen, HEIGHT pixels high, until it is killed
//   taskbar hotkey MODS VK      holds a global hotkey, as another program would, until it is killed;
//                               prints "ready", then "hotkey" each time the hotkey arrives
//   taskbar restore TITLE       the task bar's restore of a minimised window: WM_SYSCOMMAND SC_RESTORE
//   taskbar minimize TITLE      the task bar's minimise: WM_SYSCOMMAND SC_MINIMIZE
//   taskbar close TITLE         the task bar's close: WM_SYSCOMMAND SC_CLOSE
//   taskbar command TITLE ID    WM_COMMAND ID, as a dialog's own buttons send it
//   taskbar foreground TITLE    prints "yes" when the window is the foreground window, else "no"
//   taskbar state TITLE         prints "zoomed Z iconic I visible V rect L T R B page L T R B
//                               buttons ID...": the page view (child 10000) in client coordinates,
//                               the visible child windows by control id
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

LRESULT CALLBACK BarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

int RunBar(int height) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &BarProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"Shell_TrayWnd";
  wc.hbrBackground = CreateSolidBrush(RGB(90, 90, 120));
  RegisterClassW(&wc);
  const int width = GetSystemMetrics(SM_CXSCREEN), screen = GetSystemMetrics(SM_CYSCREEN);
  HWND bar = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"Shell_TrayWnd", L"", WS_POPUP | WS_VISIBLE, 0,
                             screen - height, width, height, nullptr, nullptr, wc.hInstance, nullptr);
  if (!bar) return 2;
  std::printf("ready\n");
  std::fflush(stdout);
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

int HoldHotkey(UINT modifiers, UINT key) {
  if (!RegisterHotKey(nullptr, 1, modifiers, key)) return 2;
  std::printf("ready\n");
  std::fflush(stdout);
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_HOTKEY) {
      std::printf("hotkey\n");
      std::fflush(stdout);
    }
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const std::wstring what = argv[1];
  if (what == L"bar") return RunBar(_wtoi(argv[2]));
  if (what == L"hotkey" && argc > 3) return HoldHotkey(static_cast<UINT>(_wtoi(argv[2])), static_cast<UINT>(_wtoi(argv[3])));
  HWND target = FindWindowW(nullptr, argv[2]);
  if (!target) {
    std::printf("no window\n");
    return 1;
  }
  if (what == L"restore") return PostMessageW(target, WM_SYSCOMMAND, SC_RESTORE, 0) ? 0 : 1;
  if (what == L"minimize") return PostMessageW(target, WM_SYSCOMMAND, SC_MINIMIZE, 0) ? 0 : 1;
  if (what == L"close") return PostMessageW(target, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 1;
  if (what == L"command" && argc > 3) return PostMessageW(target, WM_COMMAND, _wtoi(argv[3]), 0) ? 0 : 1;
  if (what == L"foreground") {
    std::printf(GetForegroundWindow() == target ? "yes\n" : "no\n");
    return 0;
  }
  if (what == L"state") {
    RECT r{};
    GetWindowRect(target, &r);
    std::printf("zoomed %d iconic %d visible %d rect %ld %ld %ld %ld", IsZoomed(target) ? 1 : 0,
                IsIconic(target) ? 1 : 0, IsWindowVisible(target) ? 1 : 0, r.left, r.top, r.right, r.bottom);
    RECT page{};
    if (HWND view = GetDlgItem(target, 10000)) {
      GetWindowRect(view, &page);
      MapWindowPoints(nullptr, target, reinterpret_cast<POINT*>(&page), 2);
    }
    std::printf(" page %ld %ld %ld %ld", page.left, page.top, page.right, page.bottom);
    std::printf(" buttons");
    for (HWND child = GetWindow(target, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (IsWindowVisible(child) && GetDlgCtrlID(child) != 10000) std::printf(" %d", GetDlgCtrlID(child));
    std::printf("\n");
    return 0;
  }
  return 2;
}
