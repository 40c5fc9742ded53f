// Linux: decoding PNG bytes held in memory with cairo's stream reader.
#include "skin/png_stream_linux.h"

#include <cstring>

namespace skin {

namespace {

// Feeds bytes in memory to cairo's PNG decoder, which calls Read repeatedly while Reader carries
// the position from call to call.
struct Reader {
  const std::vector<unsigned char>* bytes;
  std::size_t at;
};

cairo_status_t Read(void* closure, unsigned char* out, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  // The subtraction cannot wrap, as the position never passes the size; with 5 bytes left, a
  // request for 8 fails.
  if (r->bytes->size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->bytes->data() + r->at, length);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

cairo_surface_t* DecodePng(const std::vector<unsigned char>& bytes) {
  Reader reader{&bytes, 0};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(&Read, &reader);
  // Cairo reports failure through an error surface, not null, so the status decides.
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
  cairo_surface_destroy(surface);
  return nullptr;
}

}  // namespace skin
