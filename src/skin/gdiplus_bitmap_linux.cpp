// Resource-backed bitmaps on Linux: the PNG is decoded into a surface of its own.
#include <cairo.h>

#include <vector>

#include "platform/resources.h"
#include "skin/gdiplus_bitmap_resource.h"
#include "skin/picture_scale_linux.h"
#include "skin/png_stream_linux.h"

// Decodes a picture resource into a cairo surface that the object owns; Load and Empty both
// release the previous surface and reset the pointer, so this destructor finds null once the
// derived one has run.
CGdiPlusBitmap::~CGdiPlusBitmap() {
  if (bitmap) cairo_surface_destroy(bitmap);
}

int CGdiPlusBitmap::Width() const { return bitmap ? cairo_image_surface_get_width(bitmap) : 0; }
int CGdiPlusBitmap::Height() const { return bitmap ? cairo_image_surface_get_height(bitmap) : 0; }

void CGdiPlusBitmapResource::Empty() {
  if (bitmap) cairo_surface_destroy(bitmap);
  bitmap = nullptr;
  globalBlock = nullptr;
}

bool CGdiPlusBitmapResource::Load(unsigned id) {
  Empty();
  std::vector<unsigned char> bytes;
  if (!resources::LoadData(L"PNG", id, bytes) || bytes.empty()) return false;
  bitmap = skin::DecodePng(bytes);
  // After a failed decode bitmap is null, which AttachDoubleSize ignores.
  skin::AttachDoubleSize(bitmap, id);
  return bitmap != nullptr;
}
