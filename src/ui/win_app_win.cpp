// The application's message loop on Windows.
#include "ui/win_app.h"

#include <windows.h>

void CWinAppEx::Run() {
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  exitCode_ = static_cast<int>(msg.wParam);
}

void PostQuitMessageCode(int code) { PostQuitMessage(code); }
