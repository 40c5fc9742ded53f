// A picture with a line of skinned text drawn over it, as the pixels a layered window shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "skin/picture.h"
#include "skin/skin_font.h"

namespace skin {

// The picture at its natural size with `text` drawn as `how` says; premultiplied 0xAARRGGBB, top
// row first. Empty for no picture.
std::vector<std::uint32_t> PictureWithText(const Image* picture, const std::wstring& text, const SkinText& how);

}  // namespace skin
