// The pictures of an icon file (.ico): PNG entries and 32-bit bitmaps with their alpha.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstddef>
#include <vector>

namespace icon_file {

struct Picture {
  int side;            // as the directory gives it (256 for 0)
  GdkPixbuf* picture;  // owned by the caller
};

// Every entry that can be decoded, in the file's order; none for a damaged file.
std::vector<Picture> Decode(const unsigned char* data, std::size_t size);

// The picture of the entry nearest to `side`, scaled to it; none when there is none.
GdkPixbuf* PictureOfSide(const unsigned char* data, std::size_t size, int side);

}  // namespace icon_file
