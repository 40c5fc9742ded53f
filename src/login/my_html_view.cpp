// The game page view: a child window hosting the browser site, with link clicks traced.
#include "login/my_html_view.h"

#include "login/html_view_native.h"
#include "platform/debug_output.h"

void TraceLinkClick(const std::wstring& href) { DebugOutput(L"单击事件:" + href + L"\r\n"); }

CMyHtmlView::CMyHtmlView() : native_(std::make_unique<HtmlViewNative>(*this)) {}

// The site (and with it the control and the click trace) goes before the window object.
CMyHtmlView::~CMyHtmlView() {
  native_.reset();
  DestroyWindow();
}

bool CMyHtmlView::Create(unsigned long style, const ui::CRect& rect, ui::CWnd* parent, int id) {
  if (handle_ || !parent || !parent->GetSafeHwnd()) return false;
  style |= ui::kWsClipChildren;
  ui::WindowHandle window = CreateViewWindow(parent, style, rect, id);
  if (!window) return false;
  Attach(window);
  AdoptControlDefaults(window);
  owner_ = parent;
  controlId_ = id;
  native_->site.Activate();
  return true;
}

bool CMyHtmlView::Navigate(const std::wstring& url) { return native_->site.Navigate(url); }

void CMyHtmlView::LetLoadStart(int ms) { native_->site.LetLoadStart(ms); }

void* CMyHtmlView::Browser() { return native_->site.Browser(); }

void CMyHtmlView::MoveWindow(const ui::CRect& rect, bool repaint) {
  SetWindowPos(rect.left, rect.top, rect.Width(), rect.Height(), ui::kSwpNoZOrder | ui::kSwpNoActivate);
  native_->site.SetPlacement(ui::CRect{0, 0, rect.Width(), rect.Height()});
  if (repaint) Invalidate();
}

void CMyHtmlView::OnDocumentComplete(const std::wstring&) { native_->trace->Reconnect(); }

bool CMyHtmlView::OnWndMsg(ui::Message& m) {
  switch (m.message) {
    case ui::kWmContextMenu:  // consumed here, never handed on to the parent
      m.result = 0;
      return true;
    case ui::kWmSize:  // the control always fills the view
      native_->site.SetPlacement(ui::CRect{0, 0, int(ui::LoWord(static_cast<unsigned long>(m.lParam))),
                                           int(ui::HiWord(static_cast<unsigned long>(m.lParam)))});
      return false;
    default:
      return false;
  }
}
