// The login window on Linux: the popup is part of the window, so it moves, minimises and stacks
// with the picture under any window manager or compositor.
#include "login/razudi_login.h"

#include "login/login_popup_dlg.h"

void CRazudiLogin::CreatePopup(ui::CPoint at) { popup->CreateInside(CLoginPopupDlg::kTemplateId, *this, at); }

void CRazudiLogin::RestackPopup(const ui::Message&) {}
