// Windows: the game host is a child window of the frame and places itself in it.
#include "gamehost/game_wnd_dlg.h"

#include <windows.h>

namespace {

HWND H(ui::WindowHandle h) { return static_cast<HWND>(h); }

// The frame as the parent a dialog is created under; it is another process's window.
class ForeignWindow : public ui::CWnd {
 public:
  explicit ForeignWindow(ui::WindowHandle handle) { handle_ = handle; }
  ~ForeignWindow() override { handle_ = nullptr; }
};

}  // namespace

// The dialog keeps its parent object for its life, which is the process's.
bool CGameWndDlg::CreateHost() {
  static ForeignWindow frame(frameWnd);
  return Create(kTemplateId, &frame);
}

ui::WindowHandle CGameWndDlg::NewTopLevel() { return nullptr; }

ui::CRect CGameWndDlg::FrameClientRect() const {
  RECT r{};
  ::GetClientRect(H(frameWnd), &r);
  return ui::CRect{r.left, r.top, r.right, r.bottom};
}

void CGameWndDlg::MoveOverFrame(const ui::CRect& rect, bool repaint) {
  ::MoveWindow(H(handle_), rect.left, rect.top, rect.Width(), rect.Height(), repaint ? TRUE : FALSE);
}

void CGameWndDlg::JoinFrame() { ::SetParent(H(handle_), H(frameWnd)); }

bool CGameWndDlg::IsShownInFrame() { return IsWindowVisible(); }

void CGameWndDlg::ShowInFrame() { ShowWindow(ui::kSwShow); }
