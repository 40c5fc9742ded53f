// The launcher role: the main window, run modally as the application's main window.
#include "app/razudi_app.h"
#include "mainwnd/razudi_kt_dlg.h"

bool CRazudi_KtApp::RunLauncher() {
  CRazudi_KtDlg dialog;
  SetMainWnd(&dialog);
  dialog.DoModal();  // the window ends itself with 0; nothing looks at it
  SetMainWnd(nullptr);
  return false;
}
