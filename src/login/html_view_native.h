// Inside the game page view: the browser site it hosts and the edition's click tracing.
#pragma once

#include <memory>
#include <string>

#include "login/my_html_view.h"
#include "login/web_browser_base.h"

// Follows clicks on links of the view's top document.
class ClickTrace {
 public:
  // Linux watches every top document from here on; Windows connects on each completed document.
  static std::unique_ptr<ClickTrace> Make(CWebBrowserBase& site);
  virtual ~ClickTrace() = default;
  // A document completed: the trace moves to the site's current top document.
  virtual void Reconnect() = 0;
};

// The debugger-output line for a click on a link with this target.
void TraceLinkClick(const std::wstring& href);

// The view's own child window on `parent` (none when it cannot be made).
ui::WindowHandle CreateViewWindow(ui::CWnd* parent, unsigned long style, const ui::CRect& rect, int id);

struct HtmlViewNative {
  // The view's browser site: its host window is the view, and it keeps the control's own
  // borders and scroll bars (no host UI flags added).
  class Site : public CWebBrowserBase {
   public:
    explicit Site(CMyHtmlView& view) : view_(view) {}
    ui::WindowHandle HostWindow() override { return view_.GetSafeHwnd(); }
    void OnPageLoaded(const std::wstring& url) override { view_.OnDocumentComplete(url); }

   protected:
    unsigned long HostInfoFlags(unsigned long flags) override { return flags; }

   private:
    CMyHtmlView& view_;
  };

  explicit HtmlViewNative(CMyHtmlView& view) : site(view), trace(ClickTrace::Make(site)) {}

  Site site;
  std::unique_ptr<ClickTrace> trace;
};
