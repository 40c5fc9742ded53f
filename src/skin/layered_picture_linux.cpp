// A picture with texts and a bar as layered pixels on Linux: cairo's ARGB32 is already
// premultiplied 0xAARRGGBB.
#include "skin/layered_picture.h"

#include <cairo.h>

#include <algorithm>

#include "skin/picture_scale_linux.h"

namespace skin {

namespace {

void SetColour(cairo_t* cr, std::uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        (argb >> 24) / 255.0);
}

void DrawBar(cairo_t* cr, const SkinBar& bar) {
  SetColour(cr, bar.trackArgb);
  cairo_rectangle(cr, bar.x, bar.y, bar.width, bar.height);
  cairo_fill(cr);
  const int filled = bar.FilledWidth();
  if (filled <= 0) return;
  // The filled part replaces the track under it, so that its colour is its own.
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  SetColour(cr, bar.fillArgb);
  cairo_rectangle(cr, bar.x, bar.y, filled, bar.height);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

std::vector<std::uint32_t> PictureWithTexts(const Image* picture, const std::vector<PictureText>& texts,
                                            const SkinBar* bar, int scale) {
  scale = std::max(scale, 1);
  const int w = ImageWidth(picture) * scale, h = ImageHeight(picture) * scale;
  if (w <= 0 || h <= 0) return {};
  // Drawn in the picture's own pixels; the device scale gives each of them scale x scale pixels.
  cairo_surface_t* target = CreateScaledSurface(ImageWidth(picture), ImageHeight(picture), scale);
  cairo_t* cr = cairo_create(target);
  cairo_set_source_surface(cr, PictureForScale(const_cast<Image*>(picture), scale), 0, 0);
  cairo_paint(cr);
  for (const PictureText& t : texts) DrawSkinText(cr, t.text, t.how);
  if (bar) DrawBar(cr, *bar);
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
