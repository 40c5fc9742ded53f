// A picture with text as layered pixels on Linux: cairo's ARGB32 is already premultiplied 0xAARRGGBB.
#include "skin/layered_picture.h"

#include <cairo.h>

#include <algorithm>

namespace skin {

std::vector<std::uint32_t> PictureWithText(const Image* picture, const std::wstring& text, const SkinText& how) {
  const int w = ImageWidth(picture), h = ImageHeight(picture);
  if (w <= 0 || h <= 0) return {};
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(target);
  cairo_set_source_surface(cr, const_cast<Image*>(picture), 0, 0);
  cairo_paint(cr);
  DrawSkinText(cr, text, how);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  const unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    std::copy(row, row + w, pixels.begin() + static_cast<std::ptrdiff_t>(y) * w);
  }
  cairo_surface_destroy(target);
  return pixels;
}

}  // namespace skin
