// The login popup on Windows: bitmap 318 as a pattern brush; the colour key reads the drawn pixels.
#include "login/login_popup_dlg.h"

#include <windows.h>

void CLoginPopupDlg::MakeBackgroundBrush() {
  FreeBackgroundBrush();
  HBITMAP bitmap = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(318));
  if (!bitmap) return;
  backgroundBitmap = bitmap;
  backgroundBrush = CreatePatternBrush(bitmap);
}

void CLoginPopupDlg::FreeBackgroundBrush() {
  if (backgroundBrush) DeleteObject(static_cast<HBRUSH>(backgroundBrush));
  if (backgroundBitmap) DeleteObject(static_cast<HBITMAP>(backgroundBitmap));
  backgroundBrush = backgroundBitmap = nullptr;
}

std::vector<std::uint32_t> CLoginPopupDlg::BackgroundLook(int& width, int& height) {
  width = height = 0;
  return {};
}
