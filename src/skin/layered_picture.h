// A picture with lines of skinned text and a bar drawn over it, as the pixels a layered window shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "skin/picture.h"
#include "skin/skin_font.h"

namespace skin {

struct PictureText {
  std::wstring text;
  SkinText how;
};

// A bar: its track over the whole rectangle, then its filled share from the left, in whole pixels.
struct SkinBar {
  int x = 0, y = 0, width = 0, height = 0;
  double filled = 0;  // 0 to 1
  std::uint32_t trackArgb = 0;
  std::uint32_t fillArgb = 0;

  int FilledWidth() const;
};

// The picture at its natural size with `texts` drawn as each says, and `bar` when given;
// premultiplied 0xAARRGGBB, top row first. Empty for no picture. At `scale` 2 (Linux) the pixels
// are twice as many each way, drawn from the picture's 2x drawing with the texts as sharp; the
// Windows edition always draws at 1.
std::vector<std::uint32_t> PictureWithTexts(const Image* picture, const std::vector<PictureText>& texts,
                                            const SkinBar* bar, int scale = 1);

}  // namespace skin
