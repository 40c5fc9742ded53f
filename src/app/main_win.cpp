// Entry point of the Windows edition.
#include <windows.h>

#include "ui/win_app.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return RunApplication(*CWinAppEx::Current());
}
