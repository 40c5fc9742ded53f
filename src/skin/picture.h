// The picture types the skinned windows draw with: GDI+ images on Windows, cairo surfaces on Linux.
#pragma once

#include <memory>

#ifdef _WIN32
namespace Gdiplus {
class Image;
class Bitmap;
}  // namespace Gdiplus
namespace skin {
using Image = Gdiplus::Image;
using Bitmap = Gdiplus::Bitmap;
}  // namespace skin
#else
struct _cairo_surface;
namespace skin {
using Image = _cairo_surface;
using Bitmap = _cairo_surface;
}  // namespace skin
#endif

namespace skin {

struct ImageDeleter {
  void operator()(Image* image) const;
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

// Natural size of a picture in pixels; 0 x 0 for none.
int ImageWidth(const Image* image);
int ImageHeight(const Image* image);

}  // namespace skin
