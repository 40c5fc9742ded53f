// The main window's key filter and its answers to the system: close and restore commands,
// command 2 and activation.
#include "mainwnd/razudi_kt_dlg.h"

// Enter and Escape are left untranslated, so they reach the focused window (normally the page)
// and never the dialog's own keyboard handling: Enter never ends the dialog and Escape never
// becomes command 2. The accelerator table (F5) is tried here by the tray's code.
bool CRazudi_KtDlg::PreTranslateMessage(ui::QueuedMessage& msg) {
  if (IsEnterOrEscape(msg)) return false;
  if (ui::TranslateAccelerator(*this, accelerators, msg)) return true;
  return ui::CDialog::PreTranslateMessage(msg);
}

// wParam is compared whole, as the system sends it.
bool CRazudi_KtDlg::OnSysCommand(ui::Message& m) {
  if (m.wParam == ui::kScClose) {
    ConfirmClose();
  } else if (m.wParam == ui::kScRestore && maximized) {
    SetTimer(kRefitTimer, 10);
  }
  m.result = Default();
  return true;
}

// Command 2 only leaves fullscreen.
void CRazudi_KtDlg::OnCancel() {
  if (fullScreen) LeaveFullScreen(true);
}

// Handled by doing nothing: no default activation processing.
bool CRazudi_KtDlg::OnActivate(ui::Message& m) {
  m.result = 0;
  return true;
}
