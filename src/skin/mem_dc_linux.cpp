// Off-screen drawing contexts on Linux (cairo image surfaces); vector targets are drawn directly.
#include "skin/mem_dc.h"

#include <cairo.h>

#include <cmath>

#include "skin/picture_scale_linux.h"

CMyMemDC::CMyMemDC(void* target, const ui::CRect& rect) : target_(target), rect_(rect) {
  auto* cr = static_cast<cairo_t*>(target);
  cairo_surface_type_t type = cairo_surface_get_type(cairo_get_target(cr));
  offScreen_ = type != CAIRO_SURFACE_TYPE_PDF && type != CAIRO_SURFACE_TYPE_PS && type != CAIRO_SURFACE_TYPE_SVG;
  if (!offScreen_) {
    context_ = target;
    return;
  }
  if (rect_.IsNull()) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    rect_ = ui::CRect{int(std::floor(x1)), int(std::floor(y1)), int(std::ceil(x2)), int(std::ceil(y2))};
  }
  // As many device pixels as the target has, so that nothing drawn here is enlarged on the way.
  cairo_surface_t* bitmap = skin::CreateScaledSurface(rect_.Width(), rect_.Height(), skin::ScaleOf(cr));
  cairo_t* memory = cairo_create(bitmap);
  cairo_translate(memory, -rect_.left, -rect_.top);
  context_ = memory;
  bitmap_ = bitmap;
}

CMyMemDC::~CMyMemDC() {
  if (!offScreen_) return;
  auto* cr = static_cast<cairo_t*>(target_);
  auto* bitmap = static_cast<cairo_surface_t*>(bitmap_);
  cairo_destroy(static_cast<cairo_t*>(context_));
  cairo_surface_flush(bitmap);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, bitmap, rect_.left, rect_.top);
  cairo_rectangle(cr, rect_.left, rect_.top, rect_.Width(), rect_.Height());
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(bitmap);
}
