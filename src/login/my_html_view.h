// The game page view: the platform's web view as a child window, with the context menu message
// swallowed and clicks on links of the top document traced to the debugger output.
#pragma once

#include <memory>
#include <string>

#include "ui/rect.h"
#include "ui/wnd.h"

struct HtmlViewNative;

class CMyHtmlView : public ui::CWnd {
 public:
  static constexpr int kControlId = 10000;

  CMyHtmlView();
  ~CMyHtmlView() override;

  // Makes the view's window as a child of `parent` (window name "MyWebBrowser", clip-children
  // added to the style); false when no view could be made.
  bool Create(unsigned long style, const ui::CRect& rect, ui::CWnd* parent, int id = kControlId);
  bool Navigate(const std::wstring& url);
  // Lets the load Navigate started get its request out before the caller goes on (at most `ms`
  // milliseconds; Linux, where the load waits for this thread).
  void LetLoadStart(int ms);
  // Loads the current page again.
  void Refresh();
  // Moves and sizes the view in the parent's client coordinates.
  void MoveWindow(const ui::CRect& rect, bool repaint);
  // The address the view shows now (empty before a page exists).
  std::wstring LocationUrl() const;
  // The platform's browser object (IWebBrowser2 on Windows, WebKitWebView on Linux), or none.
  void* Browser();

 protected:
  // A document finished loading (the top document or a frame): the click tracing moves to the
  // current top document.
  virtual void OnDocumentComplete(const std::wstring& url);
  bool OnWndMsg(ui::Message& m) override;

 private:
  friend struct HtmlViewNative;
  std::unique_ptr<HtmlViewNative> native_;
};
