// The pointer and the foreground window on Windows.
#include "ui/foreground.h"

#include <windows.h>

namespace ui {

CPoint GetCursorPos() {
  POINT p{};
  ::GetCursorPos(&p);
  return CPoint{p.x, p.y};
}

void SetForegroundWindow(CWnd& wnd) { ::SetForegroundWindow(static_cast<HWND>(wnd.GetSafeHwnd())); }

bool IsTopParentActive(const CWnd& wnd) {
  HWND top = GetAncestor(static_cast<HWND>(wnd.GetSafeHwnd()), GA_ROOT);
  return top && ::GetForegroundWindow() == GetLastActivePopup(top);
}

}  // namespace ui
