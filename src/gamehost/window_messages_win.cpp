// Windows: the game host messages are ordinary window messages between processes.
#include "gamehost/window_messages.h"

#include <windows.h>

namespace gamehost {

namespace {
HWND H(ui::WindowHandle h) { return static_cast<HWND>(h); }
}  // namespace

std::intptr_t SendToWindow(ui::CWnd&, ui::WindowHandle to, unsigned message, std::uintptr_t wParam,
                           std::intptr_t lParam) {
  return SendMessageW(H(to), message, wParam, lParam);
}

bool PostToWindow(ui::CWnd&, ui::WindowHandle to, unsigned message, std::uintptr_t wParam,
                  std::intptr_t lParam) {
  return PostMessageW(H(to), message, wParam, lParam) != FALSE;
}

void ReceiveWindowMessages(ui::CWnd&, ui::WindowHandle, std::initializer_list<unsigned>) {}

ui::WindowHandle HandleForOthers(ui::CWnd& wnd) { return wnd.GetSafeHwnd(); }

// A short handle may name a window by its index alone, so the desktop is told by having no parent.
bool IsUsableFrame(ui::WindowHandle handle) {
  return handle && IsWindow(H(handle)) && GetAncestor(H(handle), GA_PARENT) != nullptr;
}

bool WindowExists(ui::WindowHandle handle) { return IsWindow(H(handle)) != FALSE; }

}  // namespace gamehost
