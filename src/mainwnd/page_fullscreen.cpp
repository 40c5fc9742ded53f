// The main window's answer to the page's fullscreen: the page's request is the full-screen layout,
// and its end brings back the layout the window had before.
#include "mainwnd/page_fullscreen.h"

#include "mainwnd/razudi_kt_dlg.h"

bool CRazudi_KtDlg::OnPageFullScreen(ui::Message& m) {
  const bool entering = m.wParam != 0;
  if (entering && !fullScreen) {
    // Started by the page: its end brings back this layout. A page going fullscreen while the
    // launcher's own full screen holds changes nothing; its end then ends that too.
    pageFullScreen = true;
    restoredBeforePage = !maximized;
    fullScreen = true;
    // Not maximised first, as the launcher's own full screen is: the engine has already asked
    // for the fullscreen state, and maximising the window then (openbox) made the engine end the
    // page's fullscreen at once.
    ShowFullScreenLayout();
  } else if (!entering && fullScreen) {
    LeaveFullScreen(true);
  }
  m.result = 0;
  return true;
}

// The page's full screen from the restored layout goes back to it.
void CRazudi_KtDlg::LeavePageFullScreen() {
  pageFullScreen = false;
  fullScreen = false;
  ShowCaptionButtons(true);
  RestoreWindow();
}
