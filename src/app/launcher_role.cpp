// The launcher role: the main window, run modally as the application's main window.
#include "app/razudi_app.h"
#include "app/startup.h"
#include "mainwnd/razudi_kt_dlg.h"
#include "platform/debug_output.h"
#include "platform/timeline.h"

namespace {
constexpr int kExitNoWindow = 1;
}

bool CRazudi_KtApp::RunLauncher() {
  TimelineMark(L"launcher role starts");
  CRazudi_KtDlg dialog;
  SetMainWnd(&dialog);
  // The window ends itself with 0; -1 means it could not be made (no display, for example),
  // which must not look like a player's ordinary exit.
  if (dialog.DoModal() == -1) {
    DebugOutput(PlatformHasDisplay() ? L"vorlund: the launcher could not open its window"
                                     : L"vorlund: the launcher could not open its window: no display (neither an "
                                       L"X11 display in DISPLAY nor a Wayland one in WAYLAND_DISPLAY could be opened)");
    SetExitCode(kExitNoWindow);
  }
  SetMainWnd(nullptr);
  return false;
}
