// The skinned windows' text: "arial" (the generic sans-serif family when it is missing), sizes in pixels.
#pragma once

#include <cstdint>
#include <string>

namespace skin {

enum class Trimming { EllipsisCharacter, EllipsisWord };
enum class Alignment { Center, Near };

struct SkinText {
  float x = 0, y = 0, width = 0, height = 0;  // layout rectangle
  int pixels = 12;
  bool bold = false;
  std::uint32_t argb = 0xFFFFFFFF;
  Trimming trimming = Trimming::EllipsisCharacter;
  Alignment alignment = Alignment::Center;  // Near: left-aligned
};

// Draws `text` at the top of the rectangle, centred or left-aligned, in as many whole lines as the
// rectangle holds, cut with an ellipsis where it does not fit. `graphics`: Gdiplus::Graphics on
// Windows, cairo_t on Linux.
void DrawSkinText(void* graphics, const std::wstring& text, const SkinText& how);

}  // namespace skin
