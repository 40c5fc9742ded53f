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

// The system binds its hotkeys itself, at once: there is no desktop to describe them to or to ask.
void DescribeHotKey(int, const std::string&, const std::wstring&) {}

void AskDesktopOnce(std::function<bool(const std::string&)>) {}

void WhenHotKeysSettled(std::function<void()> settled) {
  if (settled) settled();
}

}  // namespace ui
