// A picture with texts and a bar as layered pixels on Windows: GDI+ draws into a premultiplied
// 32-bit bitmap.
#include "skin/layered_picture.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstring>

namespace skin {

namespace {

void DrawBar(Gdiplus::Graphics& g, const SkinBar& bar) {
  Gdiplus::SolidBrush track{Gdiplus::Color(bar.trackArgb)};
  g.FillRectangle(&track, bar.x, bar.y, bar.width, bar.height);
  const int filled = bar.FilledWidth();
  if (filled <= 0) return;
  // The filled part replaces the track under it, so that its colour is its own.
  g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  Gdiplus::SolidBrush fill{Gdiplus::Color(bar.fillArgb)};
  g.FillRectangle(&fill, bar.x, bar.y, filled, bar.height);
  g.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
}

}  // namespace

std::vector<std::uint32_t> PictureWithTexts(const Image* picture, const std::vector<PictureText>& texts,
                                            const SkinBar* bar, int) {
  const int w = ImageWidth(picture), h = ImageHeight(picture);
  if (w <= 0 || h <= 0) return {};
  Gdiplus::Bitmap target(w, h, PixelFormat32bppPARGB);
  {
    Gdiplus::Graphics g(&target);
    // Anti-aliased without ClearType: sub-pixel colours would be wrong over transparent pixels.
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
    const Gdiplus::Point points[3] = {{0, 0}, {w, 0}, {0, h}};
    g.DrawImage(const_cast<Image*>(picture), points, 3);
    for (const PictureText& t : texts) DrawSkinText(&g, t.text, t.how);
    if (bar) DrawBar(g, *bar);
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
