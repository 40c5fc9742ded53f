// Top-level window states on Windows: the system's own.
#include "ui/window_state.h"

#include <windows.h>

namespace ui {

namespace {
// Answers the window-state queries with Win32 calls and places frames through CWnd::SetWindowPos;
// full screen is the same placement with the primary monitor's whole rectangle.
HWND H(const CWnd& wnd) { return static_cast<HWND>(wnd.GetSafeHwnd()); }
}  // namespace

bool IsZoomed(const CWnd& wnd) { return ::IsZoomed(H(wnd)) != FALSE; }
bool IsIconic(const CWnd& wnd) { return ::IsIconic(H(wnd)) != FALSE; }

bool ManagerTiles() { return false; }

CRect ScreenRect() { return CRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

CRect WorkArea() {
  RECT r{};
  // The primary monitor's area without the task bar. If the call fails, r stays zero and the
  // result is an empty rectangle.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return CRect{r.left, r.top, r.right, r.bottom};
}

void PlaceFrame(CWnd& wnd, const CRect& rect) {
  wnd.SetWindowPos(rect.left, rect.top, rect.Width(), rect.Height(), kSwpNoZOrder);
}

void PlaceFrameFullScreen(CWnd& wnd) { PlaceFrame(wnd, ScreenRect()); }

void FollowSystemPlacement(CWnd&) {}

}  // namespace ui
