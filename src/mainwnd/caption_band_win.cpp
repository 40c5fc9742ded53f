// The caption band on Windows: GDI+ texture fills into a memory bitmap, copied in one BitBlt.
#include "mainwnd/caption_band.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "mainwnd/razudi_kt_dlg.h"

// The paint cycle always runs, so the window's update region is validated even when nothing is
// drawn (a band picture missing, or fullscreen).
void CRazudi_KtDlg::PaintCaptionBand(void*) {
  HWND hwnd = static_cast<HWND>(GetSafeHwnd());
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (bandLeft && bandMiddle && bandRight && !fullScreen) {
    const ui::CRect client = GetClientRect();
    const int width = client.Width();
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, kBandHeight);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    {
      Gdiplus::Graphics g(memory);
      for (const BandPiece& piece : BandPieces(client, bandLeft.get(), bandMiddle.get(), bandRight.get())) {
        Gdiplus::TextureBrush brush(piece.picture);
        brush.TranslateTransform(static_cast<Gdiplus::REAL>(piece.x), static_cast<Gdiplus::REAL>(piece.y));
        g.FillRectangle(&brush, piece.x, piece.y, piece.width, piece.height);
      }
    }
    BitBlt(dc, 0, 0, width, kBandHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }
  EndPaint(hwnd, &ps);
}
