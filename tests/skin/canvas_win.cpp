// The picture tests' canvas on Windows: a DIB section selected into a memory context.
#include "canvas.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

// Draws with GDI and GDI+ into a bitmap whose pixels the program can read directly. The bitmap
// stays selected in the memory context until the destructor, and Pixel indexes its bits by the
// stored width.
struct Canvas::State {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
  std::uint32_t* bits;
  int w;
};

Canvas::Canvas(int w, int h, std::uint32_t rgb) : state_(std::make_unique<State>()) {
  BITMAPINFO info{};
  // The negative height puts the top row first, and 32-bit rows need no padding, so pixel (x, y)
  // lies at y * w + x.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  state_->dc = CreateCompatibleDC(nullptr);
  state_->bitmap = CreateDIBSection(state_->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  state_->previous = SelectObject(state_->dc, state_->bitmap);
  state_->bits = static_cast<std::uint32_t*>(bits);
  state_->w = w;
  Fill(state_->dc, ui::CRect{0, 0, w, h}, rgb);
}

Canvas::~Canvas() {
  // A bitmap can't be deleted while selected, so the previous one goes back first.
  SelectObject(state_->dc, state_->previous);
  DeleteObject(state_->bitmap);
  DeleteDC(state_->dc);
}

void* Canvas::Context() { return state_->dc; }

void Canvas::Clip(const ui::CRect& r) { IntersectClipRect(state_->dc, r.left, r.top, r.right, r.bottom); }

std::uint32_t Canvas::Pixel(int x, int y) {
  // GDI batches its calls; pending ones must reach the bits before they are read.
  GdiFlush();
  return state_->bits[y * state_->w + x] & 0xFFFFFF;
}

void Canvas::DrawImage(skin::Image* image, int x, int y) {
  Gdiplus::Graphics g(state_->dc);
  g.DrawImage(image, x, y);
}

void Canvas::Fill(void* context, const ui::CRect& r, std::uint32_t rgb) {
  RECT rect{r.left, r.top, r.right, r.bottom};
  // A COLORREF keeps red in the low byte: 0x102030 becomes 0x302010.
  HBRUSH brush = CreateSolidBrush(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
  FillRect(static_cast<HDC>(context), &rect, brush);
  DeleteObject(brush);
}
