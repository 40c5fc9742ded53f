// The picture tests' canvas on Linux: a cairo image surface.
#include "canvas.h"

#include <cairo.h>

// Draws into a cairo image surface in memory and reads its pixels straight from the surface's
// bytes. The constructor paints the whole surface in one colour; later clips and images go through
// that same context, while Fill works on whichever context it is handed.
struct Canvas::State {
  cairo_surface_t* surface;
  cairo_t* cr;
};

Canvas::Canvas(int w, int h, std::uint32_t rgb) : state_(std::make_unique<State>()) {
  state_->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  state_->cr = cairo_create(state_->surface);
  Fill(state_->cr, ui::CRect{0, 0, w, h}, rgb);
}

Canvas::~Canvas() {
  cairo_destroy(state_->cr);
  cairo_surface_destroy(state_->surface);
}

void* Canvas::Context() { return state_->cr; }

void Canvas::Clip(const ui::CRect& r) {
  cairo_rectangle(state_->cr, r.left, r.top, r.Width(), r.Height());
  cairo_clip(state_->cr);
}

std::uint32_t Canvas::Pixel(int x, int y) {
  // Cairo may still hold pending drawing, so it is flushed before the bytes are read directly.
  cairo_surface_flush(state_->surface);
  // The stride is in bytes, so the row is found before the cast to 32-bit pixels.
  const unsigned char* row = cairo_image_surface_get_data(state_->surface) +
                             y * cairo_image_surface_get_stride(state_->surface);
  // RGB24 leaves the top byte unused, so it is masked off.
  return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

void Canvas::DrawImage(skin::Image* image, int x, int y) {
  cairo_set_source_surface(state_->cr, image, x, y);
  cairo_paint(state_->cr);
}

void Canvas::Fill(void* context, const ui::CRect& r, std::uint32_t rgb) {
  auto* cr = static_cast<cairo_t*>(context);
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
  cairo_fill(cr);
}
