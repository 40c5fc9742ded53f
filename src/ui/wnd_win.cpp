// The window object on Windows: subclassed HWNDs whose messages go through the message map.
#include "ui/wnd.h"

#include <windows.h>

#include "ui/wnd_native.h"

namespace ui {

namespace {

// Routes an HWND's messages through its CWnd. Attach stores the object's address in a window
// property and installs SubclassProc, which finds the object with FromHandle and calls WindowProc;
// what the map leaves unhandled goes to the procedure that Attach saved. Detach puts that
// procedure back and removes the property. Styles, timers and mouse tracking are kept by the
// system, so those methods pass straight to Win32.
const wchar_t kObjectProperty[] = L"vorlund.wnd";

HWND H(WindowHandle h) { return static_cast<HWND>(h); }

LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandle(hwnd);
  if (!wnd) return DefWindowProcW(hwnd, message, wParam, lParam);
  Message m{message, wParam, lParam, 0};
  try {
    wnd->WindowProc(m);
  } catch (...) {
    m.result = 0;  // nothing crosses the window procedure
  }
  // The window is gone: the object lets go of it and can be attached again.
  if (message == WM_NCDESTROY) wnd->Detach();
  return m.result;
}

}  // namespace

CWnd::~CWnd() { Detach(); }

CWnd* CWnd::FromHandle(WindowHandle handle) {
  if (!handle) return nullptr;
  // A window of another process (a game host's frame, or the host in our main window) may carry
  // the property too, with an address that means nothing here.
  DWORD process = 0;
  GetWindowThreadProcessId(H(handle), &process);
  if (process != GetCurrentProcessId()) return nullptr;
  return static_cast<CWnd*>(GetPropW(H(handle), kObjectProperty));
}

void CWnd::Attach(WindowHandle handle) {
  handle_ = handle;
  // The property is set before the procedure is swapped, because SubclassProc sends messages of a
  // window without an object to DefWindowProcW, past the control's own procedure.
  SetPropW(H(handle), kObjectProperty, this);
  native_->defaultProc = reinterpret_cast<void*>(
      SetWindowLongPtrW(H(handle), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
}

void CWnd::Detach() {
  if (!handle_) return;
  // A handle whose window no longer exists is left alone; only the object's own fields are
  // cleared.
  if (IsWindow(H(handle_))) {
    if (native_->defaultProc)
      SetWindowLongPtrW(H(handle_), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(native_->defaultProc));
    RemovePropW(H(handle_), kObjectProperty);
  }
  native_->defaultProc = nullptr;
  handle_ = nullptr;
}

void CWnd::AdoptControlDefaults(WindowHandle) {}  // Windows keeps the class procedure itself

std::intptr_t CWnd::DefaultProc(Message& m) {
  auto proc = reinterpret_cast<WNDPROC>(native_->defaultProc);
  // CallWindowProcW is required because the saved value may be a special handle rather than a
  // plain function address.
  if (proc) return CallWindowProcW(proc, H(handle_), m.message, m.wParam, m.lParam);
  return DefWindowProcW(H(handle_), m.message, m.wParam, m.lParam);
}

std::intptr_t CWnd::Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  // Goes through the window procedure and waits for the answer, also when the window belongs to
  // another thread.
  return SendMessageW(H(handle_), message, wParam, lParam);
}

bool CWnd::Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  // The handle is tested first because PostMessageW with a null window posts to the calling
  // thread's queue instead of failing.
  return handle_ && PostMessageW(H(handle_), message, wParam, lParam) != FALSE;
}

bool CWnd::SetWindowPos(int x, int y, int cx, int cy, unsigned flags) {
  // The null second argument means HWND_TOP, so flags without the no-z-order bit also raise the
  // window. The flags pass unchanged and must have the values Win32 uses.
  return ::SetWindowPos(H(handle_), nullptr, x, y, cx, cy, flags) != FALSE;
}

void CWnd::ShowWindow(int command) { ::ShowWindow(H(handle_), command); }
bool CWnd::IsWindowVisible() const { return ::IsWindowVisible(H(handle_)) != FALSE; }

CRect CWnd::GetClientRect() const {
  RECT r{};
  ::GetClientRect(H(handle_), &r);
  return CRect{r.left, r.top, r.right, r.bottom};
}

CRect CWnd::GetWindowRect() const {
  RECT r{};
  ::GetWindowRect(H(handle_), &r);
  return CRect{r.left, r.top, r.right, r.bottom};
}

CPoint CWnd::ScreenToClient(CPoint p) const {
  POINT pt{p.x, p.y};
  ::ScreenToClient(H(handle_), &pt);
  return CPoint{pt.x, pt.y};
}

void CWnd::CenterWindow(const CWnd* over) {
  CRect me = GetWindowRect();
  CRect area;
  if (over && over->GetSafeHwnd() && ::IsWindowVisible(H(over->GetSafeHwnd()))) {
    area = over->GetWindowRect();
  } else {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    area = CRect{work.left, work.top, work.right, work.bottom};
  }
  // Half the spare room goes on each side: a 400 by 300 window in a work area of 1920 by 1040 at
  // the origin lands at (760, 370). The window is not activated.
  SetWindowPos(area.left + (area.Width() - me.Width()) / 2, area.top + (area.Height() - me.Height()) / 2,
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::Invalidate(bool erase) { ::InvalidateRect(H(handle_), nullptr, erase); }

void CWnd::InvalidateRect(const CRect& rect, bool erase) {
  RECT r{rect.left, rect.top, rect.right, rect.bottom};
  ::InvalidateRect(H(handle_), &r, erase);
}

void CWnd::UpdateWindow() { ::UpdateWindow(H(handle_)); }

void CWnd::DestroyWindow() {
  // Kept because Detach clears handle_. Detaching first also means that the messages of the
  // destruction go to the original procedure, not to this object's message map.
  HWND hwnd = H(handle_);
  if (!hwnd) return;
  Detach();
  ::DestroyWindow(hwnd);
}

unsigned long CWnd::GetStyle() const {
  return static_cast<unsigned long>(GetWindowLongPtrW(H(handle_), GWL_STYLE));
}
unsigned long CWnd::GetExStyle() const {
  return static_cast<unsigned long>(GetWindowLongPtrW(H(handle_), GWL_EXSTYLE));
}

void CWnd::ModifyStyle(unsigned long remove, unsigned long add, unsigned swpFlags) {
  SetWindowLongPtrW(H(handle_), GWL_STYLE, static_cast<LONG_PTR>((GetStyle() & ~remove) | add));
  // Windows caches frame data, so a changed border shows only after a SetWindowPos with
  // SWP_FRAMECHANGED, which the caller passes in swpFlags; the fixed bits keep size, place and
  // order.
  if (swpFlags)
    ::SetWindowPos(H(handle_), nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
}

void CWnd::ModifyStyleEx(unsigned long remove, unsigned long add, unsigned swpFlags) {
  SetWindowLongPtrW(H(handle_), GWL_EXSTYLE, static_cast<LONG_PTR>((GetExStyle() & ~remove) | add));
  if (swpFlags)
    ::SetWindowPos(H(handle_), nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
}

void CWnd::SetLayeredAlpha(unsigned char alpha) {
  // LWA_ALPHA selects the opacity alone, so the colour key of 0 is ignored.
  SetLayeredWindowAttributes(H(handle_), 0, alpha, LWA_ALPHA);
}

unsigned CWnd::SetTimer(unsigned id, unsigned ms) {
  // With no callback given, ticks arrive as WM_TIMER in the window's own messages. The result is 0
  // on failure.
  return static_cast<unsigned>(::SetTimer(H(handle_), id, ms, nullptr));
}

bool CWnd::KillTimer(unsigned id) { return ::KillTimer(H(handle_), id) != FALSE; }

bool CWnd::TrackMouseEvent(unsigned flags, unsigned hoverMs) {
  // A request is spent once its message is generated, so a handler that wants the next one must
  // ask again.
  TRACKMOUSEEVENT tme{sizeof(tme), flags, H(handle_), hoverMs};
  return ::TrackMouseEvent(&tme) != FALSE;
}

// The system's cursor is shared and must not be destroyed, so nothing is released here.
void CWnd::SetHandCursor() { SetCursor(LoadCursorW(nullptr, IDC_HAND)); }

}  // namespace ui
