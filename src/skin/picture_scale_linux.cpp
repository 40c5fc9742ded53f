// Linux: twice-the-size pictures beside the ordinary ones, and surfaces at a window's scale.
#include "skin/picture_scale_linux.h"

#include <cmath>
#include <vector>

#include "platform/resources.h"
#include "skin/png_stream_linux.h"

namespace skin {

namespace {

// Pairs pictures with double-size drawings and makes surfaces for scaled windows. AttachDoubleSize
// hangs the larger surface on the ordinary one as cairo user data, and PictureForScale finds it
// again through this key. Cairo compares keys by address, so both must use this one object,
// whatever it contains. Device scales let drawing code keep to logical pixels.
const cairo_user_data_key_t kDoubleSizeKey{};

void DestroySurface(void* surface) { cairo_surface_destroy(static_cast<cairo_surface_t*>(surface)); }

}  // namespace

void AttachDoubleSize(cairo_surface_t* picture, unsigned id) {
  if (!picture) return;
  std::vector<unsigned char> bytes;
  if (!resources::LoadData(L"PNG@2x", id, bytes) || bytes.empty()) return;
  cairo_surface_t* twice = DecodePng(bytes);
  if (!twice) return;
  // Only a drawing of exactly twice the picture's size can stand in for it.
  if (cairo_image_surface_get_width(twice) != 2 * cairo_image_surface_get_width(picture) ||
      cairo_image_surface_get_height(twice) != 2 * cairo_image_surface_get_height(picture)) {
    // Nothing else owns the rejected drawing yet, so it is released here.
    cairo_surface_destroy(twice);
    return;
  }
  cairo_surface_set_device_scale(twice, 2, 2);
  // From here the picture owns the drawing, and cairo calls DestroySurface when the picture goes.
  cairo_surface_set_user_data(picture, &kDoubleSizeKey, twice, &DestroySurface);
}

cairo_surface_t* PictureForScale(cairo_surface_t* picture, int scale) {
  if (!picture || scale < 2) return picture;
  auto* twice = static_cast<cairo_surface_t*>(cairo_surface_get_user_data(picture, &kDoubleSizeKey));
  return twice ? twice : picture;
}

int ScaleOf(cairo_t* cr) {
  double x = 1, y = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &x, &y);
  // The horizontal scale alone decides: 1.5 rounds to 2, 0.4 becomes 1 and 12 is held at 8.
  const long scale = std::lround(x);
  return scale < 1 ? 1 : scale > 8 ? 8 : static_cast<int>(scale);
}

cairo_surface_t* CreateScaledSurface(int width, int height, int scale) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale);
  cairo_surface_set_device_scale(surface, scale, scale);
  return surface;
}

int LogicalWidth(cairo_surface_t* surface) {
  double x = 1, y = 1;
  cairo_surface_get_device_scale(surface, &x, &y);
  // A surface 128 pixels wide at device scale 2 has a logical width of 64.
  return static_cast<int>(std::lround(cairo_image_surface_get_width(surface) / x));
}

int LogicalHeight(cairo_surface_t* surface) {
  double x = 1, y = 1;
  cairo_surface_get_device_scale(surface, &x, &y);
  return static_cast<int>(std::lround(cairo_image_surface_get_height(surface) / y));
}

}  // namespace skin
