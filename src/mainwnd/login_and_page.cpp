// The main window's dealings with the login window and the game page view.
#include "login/my_html_view.h"
#include "login/razudi_login.h"
#include "mainwnd/page_fullscreen.h"
#include "mainwnd/razudi_kt_dlg.h"
#include "platform/heap.h"
#include "platform/timeline.h"

std::wstring CRazudi_KtDlg::RunLogin() {
  DestroyLogin();
  login = new CRazudiLogin;
  login->DoModal();
  return login->GetGameUrl();
}

void CRazudi_KtDlg::DestroyLogin() {
  if (!login) return;
  delete login;
  login = nullptr;
  // What the login window freed goes back to the system once the game page's first load is done,
  // instead of staying with the launcher's process for the whole game.
  heap::ReturnFreePagesLater(1000);
}

void CRazudi_KtDlg::CreatePageView() {
  auto view = std::make_unique<CMyHtmlView>();
  constexpr unsigned long kChildVisible = 0x50000000UL;  // WS_CHILD | WS_VISIBLE
  if (!view->Create(kChildVisible, ui::CRect{}, this, kPageViewId)) return;
  pageView = view.release();
  page_fullscreen::Follow(*pageView, *this);
  TimelineMark(L"game page view made");
  pageView->Navigate(gameUrl);
  // The game page's request goes out before the rest of the window is built.
  pageView->LetLoadStart(50);
}

void CRazudi_KtDlg::PlacePageView(bool wholeClient) {
  if (!pageView) return;
  ui::CRect client = GetClientRect();
  if (!wholeClient) client.top += kBandHeight;
  pageView->MoveWindow(client, false);
}

void CRazudi_KtDlg::DestroyPageView() {
  delete pageView;
  pageView = nullptr;
}
