// Icon files on Linux: the directory of entries, each a PNG or a 32-bit bottom-up bitmap.
#include "platform/icon_file_linux.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace icon_file {

namespace {

// Little-endian: starts at the last byte, so 0x28 0x00 gives 40. The caller has checked that the
// bytes exist, and `bytes` is at most 4.
std::uint32_t Le(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// One picture of an icon file: a PNG, or a 32-bit bottom-up bitmap with its alpha.
GdkPixbuf* DecodeEntry(const unsigned char* data, std::size_t size) {
  static const unsigned char kPng[] = {0x89, 'P', 'N', 'G'};
  if (size >= 4 && std::equal(kPng, kPng + 4, data)) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    GdkPixbuf* picture = nullptr;
    if (gdk_pixbuf_loader_write(loader, data, size, nullptr) && gdk_pixbuf_loader_close(loader, nullptr))
      picture = GDK_PIXBUF(g_object_ref(gdk_pixbuf_loader_get_pixbuf(loader)));
    else
      gdk_pixbuf_loader_close(loader, nullptr);
    // The loader drops its own reference to the picture here; the one taken above keeps it alive
    // for the caller.
    g_object_unref(loader);
    return picture;
  }
  if (size < 40) return nullptr;
  // The stored height counts the colour rows plus the mask rows, so a 32-pixel icon says 64.
  const std::uint32_t header = Le(data, 4), width = Le(data + 4, 4), height = Le(data + 8, 4) / 2;
  // A 32x32 picture after a 40-byte header needs 4136 bytes. A negative (top-down) height reads as
  // a huge unsigned number and is refused too.
  if (Le(data + 14, 2) != 32 || width == 0 || width > 256 || height == 0 || height > 256 ||
      header + std::size_t(width) * height * 4 > size)
    return nullptr;
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, int(width), int(height));
  guchar* pixels = gdk_pixbuf_get_pixels(picture);
  const int stride = gdk_pixbuf_get_rowstride(picture);
  for (std::uint32_t y = 0; y < height; ++y) {
    // The last row is stored first: with height 32, y = 0 reads row 31.
    const unsigned char* row = data + header + std::size_t(height - 1 - y) * width * 4;
    for (std::uint32_t x = 0; x < width; ++x) {
      guchar* out = pixels + y * stride + x * 4;
      // Stored as BGRA, wanted as RGBA.
      out[0] = row[x * 4 + 2];
      out[1] = row[x * 4 + 1];
      out[2] = row[x * 4];
      out[3] = row[x * 4 + 3];
    }
  }
  return picture;
}

}  // namespace

std::vector<Picture> Decode(const unsigned char* data, std::size_t size) {
  std::vector<Picture> pictures;
  if (size < 6) return pictures;
  const std::size_t count = Le(data + 4, 2);
  // A table cut short ends the loop early: 30 bytes hold one entry (22), not two (38).
  for (std::size_t i = 0; i < count && 6 + (i + 1) * 16 <= size; ++i) {
    const unsigned char* entry = data + 6 + i * 16;
    const std::size_t length = Le(entry + 8, 4), offset = Le(entry + 12, 4);
    // Subtracting avoids a sum that could wrap.
    if (offset > size || length > size - offset) continue;
    // A width byte of 0 means 256.
    if (GdkPixbuf* picture = DecodeEntry(data + offset, length)) pictures.push_back({entry[0] ? entry[0] : 256, picture});
  }
  return pictures;
}

// Null when nothing decodes; otherwise the caller owns one reference. On a tie the earlier entry
// wins: side 24 between 16 and 32 takes whichever is listed first.
GdkPixbuf* PictureOfSide(const unsigned char* data, std::size_t size, int side) {
  std::vector<Picture> pictures = Decode(data, size);
  GdkPixbuf* best = nullptr;
  int bestDistance = 1 << 30;
  for (const Picture& p : pictures) {
    if (std::abs(p.side - side) < bestDistance) {
      bestDistance = std::abs(p.side - side);
      best = p.picture;
    }
  }
  if (best && gdk_pixbuf_get_width(best) != side)
    best = gdk_pixbuf_scale_simple(best, side, side, GDK_INTERP_BILINEAR);
  else if (best)
    g_object_ref(best);
  // Only now, since `best` has its own reference or is a scaled copy.
  for (const Picture& p : pictures) g_object_unref(p.picture);
  return best;
}

}  // namespace icon_file
