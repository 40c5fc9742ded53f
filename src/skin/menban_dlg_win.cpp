// The overlay panel's painting on Windows, with GDI+.
#include "skin/menban_dlg.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "platform/resources.h"
#include "skin/skin_font.h"

// Paints the panel into a memory bitmap and copies it to the window in one step, which avoids
// flicker. The layers go from the back: white, the repeated tile, the current frame, the text.
// BeginPaint also validates the window's update region, without which paint requests would keep
// coming.
void CMenbanDlg::Paint(void*) {
  HWND hwnd = static_cast<HWND>(GetSafeHwnd());
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  ui::CRect client = GetClientRect();
  const int w = client.Width(), h = client.Height();
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  RECT all{0, 0, w, h};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(memory, &all, white);
  DeleteObject(white);
  {
    // The enclosing block ends before the copy, so that GDI+ has finished drawing into the memory
    // context by then.
    Gdiplus::Graphics g(memory);
    if (tile) {
      Gdiplus::TextureBrush brush(tile.get());
      brush.TranslateTransform(static_cast<Gdiplus::REAL>(client.left), static_cast<Gdiplus::REAL>(client.top));
      g.FillRectangle(&brush, client.left, client.top, w, h);
    }
    if (skin::Image* frame = frames[currentFrame].get()) {
      ui::CRect at = FrameRect(w, h);
      // Naming the size stops GDI+ from rescaling the frame by its stored resolution.
      g.DrawImage(frame, at.left, at.top, at.Width(), at.Height());
    }
    skin::SkinText text{static_cast<float>((w - 200) / 2), static_cast<float>((h - 31) / 2), 200, 31, 14, false,
                        0xFFFFF5D3, skin::Trimming::EllipsisWord};
    skin::DrawSkinText(&g, resources::LoadText(116), text);
  }
  BitBlt(dc, 0, 0, w, h, memory, 0, 0, SRCCOPY);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(hwnd, &ps);
}
