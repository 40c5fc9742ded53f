// The application's message loop on Linux: the GTK main loop.
#include "ui/win_app.h"

#include <gtk/gtk.h>

namespace {
int quitCode = 0;
}

void CWinAppEx::Run() {
  quitCode = 0;
  gtk_main();
  exitCode_ = quitCode;
}

void PostQuitMessageCode(int code) {
  quitCode = code;
  if (gtk_main_level() > 0) gtk_main_quit();
}
