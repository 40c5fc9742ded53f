// The login popup's browser site: stops navigations to the game address and reports them to the
// popup, and has the popup start the update run once the first document has loaded.
#pragma once

#include <string>

#include "login/web_browser_base.h"

class WebFormLogin : public CWebBrowserBase {
 public:
  // The text in the address the site navigates to once the player is logged in.
  static constexpr const wchar_t* kGameMarker = L"play_gamecode";
  // The navigation notice sent to the host window.
  static constexpr unsigned kNavigationNotice = 10001;
  // Sent to the host window when the first document has loaded: it starts the update run and
  // calls UpdateRunReturned once the run is over.
  static constexpr unsigned kFirstPageNotice = 10002;

  explicit WebFormLogin(ui::WindowHandle host) : hostWindow(host) { lendsView = true; }

  ui::WindowHandle HostWindow() override { return hostWindow; }
  void OnPageLoaded(const std::wstring& url) override;
  void OnNavigating(const std::wstring& url, bool& cancel) override;
  // The update run is over: the form shows from now on.
  void UpdateRunReturned();

  // The address of the last navigation any web form saw start (empty before one).
  static const std::wstring& LastNavigationUrl();
  static bool HasGameMarker(const std::wstring& url) { return url.find(kGameMarker) != std::wstring::npos; }

 protected:
  // No 3-D border and no scroll bars in the form.
  unsigned long HostInfoFlags(unsigned long flags) override { return flags | 0x0000000CUL; }
  bool AnswersExternal() const override { return true; }

 private:
  ui::WindowHandle hostWindow;
  int updateStarted = 0;
  bool updateReturned = false;
};
