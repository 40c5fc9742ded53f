// The image button's looks on Windows: GDI memory contexts composed with GDI+.
#include "skin/touch_button.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "skin/mem_dc.h"

namespace {

// Each of red, green and blue times 1.05 plus 0.05 of full scale; alpha unchanged.
const Gdiplus::ColorMatrix kBrighten = {{{1.05f, 0, 0, 0, 0},
                                         {0, 1.05f, 0, 0, 0},
                                         {0, 0, 1.05f, 0, 0},
                                         {0, 0, 0, 1, 0},
                                         {0.05f, 0.05f, 0.05f, 0, 1}}};

// Draws one look in the shared off-screen context, then copies it to a context and bitmap that
// `look` owns until Release. `g` must draw on `offScreen`.
void MakeLook(CTouchButton::MemoryContext& look, HDC offScreen, HDC background, int w, int h,
              Gdiplus::Graphics& g, Gdiplus::Bitmap* picture, const Gdiplus::ImageAttributes* attributes) {
  BitBlt(offScreen, 0, 0, w, h, background, 0, 0, SRCCOPY);
  int pw = static_cast<int>(picture->GetWidth()), ph = static_cast<int>(picture->GetHeight());
  // Equal source and target sizes in pixels keep the picture's own resolution from scaling it: 96
  // pixels stored at 192 dpi would otherwise come out 48 wide on a 96 dpi target.
  g.DrawImage(picture, Gdiplus::Rect(0, 0, pw, ph), 0, 0, pw, ph, Gdiplus::UnitPixel, attributes);
  // GDI+ may still hold drawing back, and the BitBlt below reads the bitmap through GDI.
  g.Flush(Gdiplus::FlushIntentionSync);
  HDC dc = CreateCompatibleDC(offScreen);
  // Made from `offScreen`, because a new memory context holds a monochrome bitmap and would give
  // another monochrome one.
  HBITMAP bitmap = CreateCompatibleBitmap(offScreen, w, h);
  look.previous = SelectObject(dc, bitmap);
  BitBlt(dc, 0, 0, w, h, offScreen, 0, 0, SRCCOPY);
  look.context = dc;
  look.bitmap = bitmap;
}

}  // namespace

void CTouchButton::Release(MemoryContext& dc) {
  if (dc.context) {
    // A bitmap cannot be deleted while it is selected, so the previous one goes back in first.
    SelectObject(static_cast<HDC>(dc.context), static_cast<HGDIOBJ>(dc.previous));
    DeleteDC(static_cast<HDC>(dc.context));
  }
  if (dc.bitmap) DeleteObject(static_cast<HGDIOBJ>(dc.bitmap));
  dc = MemoryContext();
}

void CTouchButton::Compose(void* request) {
  HWND button = static_cast<HWND>(GetSafeHwnd());
  ui::CRect client = GetClientRect();
  int w = client.Width(), h = client.Height();
  CMyMemDC memory(request, client);
  HDC offScreen = static_cast<HDC>(memory.GetContext());
  {
    Gdiplus::Graphics g(offScreen);
    if (!backgroundDC.context) {
      HWND parent = GetParent(button);
      HDC parentDC = GetDC(parent);
      RECT place{};
      ::GetWindowRect(button, &place);
      // Turns screen coordinates into the parent's client coordinates, which parentDC uses. A
      // button at 130, 240 on a parent whose client area starts at 100, 200 gets 30, 40.
      MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
      HDC dc = CreateCompatibleDC(parentDC);
      HBITMAP bitmap = CreateCompatibleBitmap(parentDC, w, h);
      backgroundDC.previous = SelectObject(dc, bitmap);
      BitBlt(dc, 0, 0, w, h, parentDC, place.left, place.top, SRCCOPY);
      backgroundDC.context = dc;
      backgroundDC.bitmap = bitmap;
      ReleaseDC(parent, parentDC);
    }
    HDC background = static_cast<HDC>(backgroundDC.context);
    if (!normalDC.context) {
      MakeLook(normalDC, offScreen, background, w, h, g, normalPicture->bitmap, nullptr);
      if (!pressedDC.context) MakeLook(pressedDC, offScreen, background, w, h, g, pressedPicture->bitmap, nullptr);
      if (!hoverDC.context) {
        Gdiplus::ImageAttributes brighten;
        // A channel value of 100 becomes about 118 (105 + 12.75); results above full scale are cut
        // off there.
        brighten.SetColorMatrix(&kBrighten);
        MakeLook(hoverDC, offScreen, background, w, h, g, hoverPicture->bitmap, &brighten);
      }
    }
  }
  if (!currentDC) currentDC = &normalDC;
  composed = true;
}

void CTouchButton::DrawItem(const ui::DrawItemInfo& item) {
  MemoryContext* look = ChooseLook(item.state);
  // Before Compose has run the look has no context, and the paint leaves the target as it is.
  if (!look->context) return;
  ui::CRect client = GetClientRect();
  BitBlt(static_cast<HDC>(item.dc), 0, 0, client.Width(), client.Height(), static_cast<HDC>(look->context), 0, 0,
         SRCCOPY);
}
