// The login form's browser site: the platform's web view (the WebBrowser control on Windows, a
// WebKitGTK view on Linux) inside a host window, with its navigation events passed on to virtual
// operations that a subclass overrides.
#pragma once

#include <memory>
#include <string>

#include "ui/rect.h"
#include "ui/wnd.h"

struct WebBrowserNative;

class CWebBrowserBase {
 public:
  // Creates the control; a failure leaves the site without one (Activate then gives false).
  CWebBrowserBase();
  virtual ~CWebBrowserBase();
  CWebBrowserBase(const CWebBrowserBase&) = delete;
  CWebBrowserBase& operator=(const CWebBrowserBase&) = delete;

  // The window the control lives in; the base has none.
  virtual ui::WindowHandle HostWindow() { return nullptr; }
  // A document finished loading, in the top document or in any frame.
  virtual void OnPageLoaded(const std::wstring& url) { (void)url; }
  // A navigation is about to start, in the top document or in any frame; setting `cancel` stops it.
  virtual void OnNavigating(const std::wstring& url, bool& cancel) { (void)url; (void)cancel; }

  // Activates the control in place in HostWindow() (covering its client area when no placement
  // was set) and connects the events; true when active. A second call changes nothing.
  bool Activate();
  // Remembers the address and asks the control to go there.
  bool Navigate(const std::wstring& url);
  // Loads the current page again; where our offline page shows, its address is tried again.
  void Reload();
  // Linux: a load waits for this thread's main loop before its request goes out. Runs the loop
  // until the load Navigate asked for has started, or `ms` milliseconds have passed, so that the
  // request is on its way while the caller goes on. Windows returns at once.
  void LetLoadStart(int ms);
  // Moves and sizes the control in the host's client coordinates; an empty rectangle hides it.
  bool SetPlacement(const ui::CRect& rect);
  const ui::CRect& Placement() const { return placement; }
  const std::wstring& Url() const { return url_; }
  bool HasControl() const;

  // The platform's browser object (IWebBrowser2 on Windows, WebKitWebView on Linux), or none.
  void* Browser();
  // The window that receives the loaded document's keyboard input, or none before a page exists.
  ui::WindowHandle FindDocumentWindow();
  // Hands a key-down to the loaded document's own accelerator handling: 1 when consumed, 0 when
  // not, -1 when there is no browser, no document or nothing to ask.
  int TranslateDocumentKey(const ui::QueuedMessage& msg);

  // For subclasses: where the control sits once content is shown.
  ui::CRect layoutRect;

 protected:
  // Host questions a subclass may answer differently: the host UI flags (the base adds "no 3-D
  // outer border") and whether a request for the external scripting object succeeds.
  virtual unsigned long HostInfoFlags(unsigned long flags) { return flags | 0x00200000UL; }
  virtual bool AnswersExternal() const { return false; }
  // Whether a site made after this one's window has gone may take over its web view instead of
  // making its own: on Linux the game page then opens in the login form's web page. Windows
  // makes a new control either way.
  bool lendsView = false;

 private:
  friend struct WebBrowserNative;
  ui::CRect placement;
  bool active = false;
  std::wstring url_;
  std::unique_ptr<WebBrowserNative> native_;
};
