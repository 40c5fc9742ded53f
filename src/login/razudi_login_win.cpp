// The login window on Windows: the system hides and shows the owned popup with its owner.
#include "login/razudi_login.h"

#include <windows.h>

#include "login/login_popup_dlg.h"

void CRazudiLogin::CreatePopup(ui::CPoint) { popup->Create(CLoginPopupDlg::kTemplateId, this); }

void CRazudiLogin::KeepPlaceWhenShown(ui::CPoint) {}

void CRazudiLogin::KeepSizeFixed() {}

namespace {

HWND restackedPopup = nullptr;

// Once the window system has put the shown window on screen, the popup is shown again above it.
void CALLBACK ShowPopupAgain(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (!restackedPopup || !IsWindow(restackedPopup) || !IsWindowVisible(restackedPopup)) return;
  ShowWindow(restackedPopup, SW_HIDE);
  ShowWindow(restackedPopup, SW_SHOWNOACTIVATE);
}

}  // namespace

void CRazudiLogin::RestackPopup(const ui::Message& m) {
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(m.lParam);
  if (!pos || !(pos->flags & SWP_SHOWWINDOW) || !popup || !popup->GetSafeHwnd()) return;
  restackedPopup = static_cast<HWND>(popup->GetSafeHwnd());
  ::SetTimer(nullptr, 0, 100, &ShowPopupAgain);
}
