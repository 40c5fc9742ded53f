// The question box's painting on Windows, with GDI+.
#include "skin/custom_message_box.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "skin/skin_font.h"

// Draws background, title and message into a memory bitmap and copies the finished picture to the
// window in one BitBlt, which avoids flicker. The inner block destroys the Graphics object before
// the copy, so its drawing is complete by then. The old bitmap is selected back before the
// cleanup, because GDI cannot delete one still selected into a context.
void CCustomMessageBox::Paint(void* target) {
  HDC dc = static_cast<HDC>(target);
  ui::CRect client = GetClientRect();
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, client.Width(), client.Height());
  HGDIOBJ previous = SelectObject(memory, bitmap);
  {
    Gdiplus::Graphics g(memory);
    if (background) {
      auto* image = background.get();
      g.DrawImage(image, -2, -2, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()));
    }
    skin::SkinText titleText{85, 7, 100, 25, 13, true, 0xFFFFFFFF, skin::Trimming::EllipsisCharacter};
    skin::DrawSkinText(&g, title, titleText);
    skin::SkinText messageText{28, 33, 220, 30, 11, false, 0xFFFFECF7, skin::Trimming::EllipsisCharacter};
    skin::DrawSkinText(&g, message, messageText);
  }
  BitBlt(dc, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
}
