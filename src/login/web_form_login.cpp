// The login popup's browser site: the game address check, the navigation notice, the update run.
#include "login/web_form_login.h"

#include "platform/timeline.h"
#include "ui/messages.h"

namespace {
std::wstring lastNavigationUrl;
}  // namespace

const std::wstring& WebFormLogin::LastNavigationUrl() { return lastNavigationUrl; }

// Every navigation, in any frame: the game address does not open in the form; the popup hears of
// each one before the browser goes on.
void WebFormLogin::OnNavigating(const std::wstring& address, bool& cancel) {
  if (HasGameMarker(address)) cancel = true;
  if (!hostWindow) return;
  lastNavigationUrl = address;
  if (ui::CWnd* host = ui::CWnd::FromHandle(hostWindow)) host->Send(ui::kWmCommand, kNavigationNotice, 0);
}

// Every completed document, in any frame: the first one starts the update run; the form shows
// once the run is over.
void WebFormLogin::OnPageLoaded(const std::wstring&) {
  if (updateStarted == 0) {
    updateStarted = 1;
    if (ui::CWnd* host = hostWindow ? ui::CWnd::FromHandle(hostWindow) : nullptr)
      host->Send(ui::kWmCommand, kFirstPageNotice, 0);
  }
  if (updateReturned) SetPlacement(layoutRect);
}

void WebFormLogin::UpdateRunReturned() {
  updateReturned = true;
  TimelineMark(L"login form placed");
  SetPlacement(layoutRect);
}
