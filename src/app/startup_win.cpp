// Start-up on Windows: common controls, OLE for the browser control, GDI+.
#include "app/startup.h"

#include <windows.h>
#include <commctrl.h>
#include <gdiplus.h>
#include <ole2.h>

std::uintptr_t PlatformStartUp() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  // Dialogs host the web browser control, which needs OLE on this thread.
  OleInitialize(nullptr);
  Gdiplus::GdiplusStartupInput input;  // version 1, no debug callback, background thread on
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  return token;
}

void PlatformShutDown(std::uintptr_t token) {
  if (token) Gdiplus::GdiplusShutdown(token);
  OleUninitialize();
}

bool PlatformHasDisplay() { return true; }
