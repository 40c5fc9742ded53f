// The application's message loop on Windows, with pre-translation for our windows.
#include "ui/win_app.h"

#include <windows.h>

#include "ui/wnd.h"

void CWinAppEx::Run() {
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ui::QueuedMessage q{msg.hwnd, msg.message, msg.wParam, msg.lParam};
    if (ui::CWnd::WalkPreTranslateMessage(q)) continue;
    msg.message = q.message;
    msg.wParam = q.wParam;
    msg.lParam = q.lParam;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  exitCode_ = static_cast<int>(msg.wParam);
}

void PostQuitMessageCode(int code) { PostQuitMessage(code); }
