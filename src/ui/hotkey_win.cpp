// System-wide hotkeys on Windows: the system's own.
#include "ui/hotkey.h"

#include <windows.h>

namespace ui {

bool RegisterHotKey(CWnd& wnd, int id, unsigned modifiers, unsigned virtualKey) {
  return ::RegisterHotKey(static_cast<HWND>(wnd.GetSafeHwnd()), id, modifiers, virtualKey) != FALSE;
}

bool UnregisterHotKey(CWnd& wnd, int id) {
  return ::UnregisterHotKey(static_cast<HWND>(wnd.GetSafeHwnd()), id) != FALSE;
}

bool HotKeysReachEveryProgram() { return true; }

}  // namespace ui
