// Off-screen drawing contexts on Windows (GDI memory contexts).
#include "skin/mem_dc.h"

#include <windows.h>

// Redirects drawing to a bitmap in memory and copies it to the target in the destructor, so the
// target must outlive the object; for a raster printer the target itself is handed out and nothing
// is copied.
CMyMemDC::CMyMemDC(void* target, const ui::CRect& rect) : target_(target), rect_(rect) {
  HDC dc = static_cast<HDC>(target);
  offScreen_ = GetDeviceCaps(dc, TECHNOLOGY) != DT_RASPRINTER;
  if (!offScreen_) {
    context_ = target;
    return;
  }
  HDC memory = CreateCompatibleDC(dc);
  if (rect_.IsNull()) {
    RECT clip{};
    GetClipBox(dc, &clip);
    rect_ = ui::CRect{clip.left, clip.top, clip.right, clip.bottom};
  }
  HBITMAP bitmap = CreateCompatibleBitmap(dc, rect_.Width(), rect_.Height());
  previousBitmap_ = SelectObject(memory, bitmap);
  // Keeps target coordinates valid: with left at 100, x 100 lands on bitmap column 0.
  SetWindowOrgEx(memory, rect_.left, rect_.top, nullptr);
  context_ = memory;
  bitmap_ = bitmap;
}

CMyMemDC::~CMyMemDC() {
  if (offScreen_) {
    HDC memory = static_cast<HDC>(context_);
    BitBlt(static_cast<HDC>(target_), rect_.left, rect_.top, rect_.Width(), rect_.Height(), memory,
           rect_.left, rect_.top, SRCCOPY);
    // A bitmap still selected into a context cannot be deleted.
    SelectObject(memory, static_cast<HGDIOBJ>(previousBitmap_));
    DeleteDC(memory);
  }
  if (bitmap_) DeleteObject(static_cast<HGDIOBJ>(bitmap_));
}
