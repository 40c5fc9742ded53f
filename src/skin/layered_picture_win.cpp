// A picture with text as layered pixels on Windows: GDI+ draws into a premultiplied 32-bit bitmap.
#include "skin/layered_picture.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstring>

namespace skin {

std::vector<std::uint32_t> PictureWithText(const Image* picture, const std::wstring& text, const SkinText& how) {
  const int w = ImageWidth(picture), h = ImageHeight(picture);
  if (w <= 0 || h <= 0) return {};
  Gdiplus::Bitmap target(w, h, PixelFormat32bppPARGB);
  {
    Gdiplus::Graphics g(&target);
    // Anti-aliased without ClearType: sub-pixel colours would be wrong over transparent pixels.
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
    const Gdiplus::Point points[3] = {{0, 0}, {w, 0}, {0, h}};
    g.DrawImage(const_cast<Image*>(picture), points, 3);
    DrawSkinText(&g, text, how);
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  Gdiplus::Rect all(0, 0, w, h);
  Gdiplus::BitmapData data{};
  if (target.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) return {};
  for (int y = 0; y < h; ++y)
    std::memcpy(&pixels[static_cast<std::size_t>(y) * w], static_cast<const unsigned char*>(data.Scan0) + y * data.Stride,
                static_cast<std::size_t>(w) * 4);
  target.UnlockBits(&data);
  return pixels;
}

}  // namespace skin
