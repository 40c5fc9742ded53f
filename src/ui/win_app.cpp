// The application object.
#include "ui/win_app.h"

// Keeps the newest application object as current and drives it from start to exit code.
CWinAppEx* CWinAppEx::current_ = nullptr;

CWinAppEx::CWinAppEx() { current_ = this; }

CWinAppEx::~CWinAppEx() {
  // A newer object may have taken over.
  if (current_ == this) current_ = nullptr;
}

int RunApplication(CWinAppEx& app) {
  if (app.InitInstance()) app.Run();
  return app.ExitInstance();
}
