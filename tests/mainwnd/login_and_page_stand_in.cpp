// For the main window's test program: a login that has already given the address named on the
// command line, and no page view (the launcher's own build has both).
#include "mainwnd/razudi_kt_dlg.h"

extern std::wstring standInGameUrl;

std::wstring CRazudi_KtDlg::RunLogin() { return standInGameUrl; }
void CRazudi_KtDlg::DestroyLogin() {}
void CRazudi_KtDlg::CreatePageView() {}
void CRazudi_KtDlg::PlacePageView(bool) {}
void CRazudi_KtDlg::DestroyPageView() {}
