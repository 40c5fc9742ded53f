// Pictures from "PNG" resources on Linux: cairo image surfaces decoded from the bundled bytes.
#include "skin/png_resource.h"

#include <cairo.h>

#include <cstring>
#include <vector>

#include "platform/resources.h"
#include "skin/picture_scale_linux.h"
#include "skin/png_stream_linux.h"

namespace skin {

void ImageDeleter::operator()(Image* image) const { cairo_surface_destroy(image); }

int ImageWidth(const Image* image) {
  return image ? cairo_image_surface_get_width(const_cast<Image*>(image)) : 0;
}
int ImageHeight(const Image* image) {
  return image ? cairo_image_surface_get_height(const_cast<Image*>(image)) : 0;
}

}  // namespace skin

skin::ImagePtr LoadPngResource(unsigned id) {
  std::vector<unsigned char> bytes;
  if (!resources::LoadData(L"PNG", id, bytes) || bytes.empty()) return nullptr;
  cairo_surface_t* surface = skin::DecodePng(bytes);
  if (!surface) {
    // Not a picture: an empty image, which draws nothing.
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
  } else {
    skin::AttachDoubleSize(surface, id);
  }
  return skin::ImagePtr(surface);
}
