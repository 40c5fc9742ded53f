// The hover look's brightening of one colour channel: times 1.05 plus 0.05 of full scale.
#pragma once

#include <cstdint>

namespace skin {

constexpr std::uint8_t Brighten(std::uint8_t channel) {
  double v = channel * 1.05 + 0.05 * 255;
  return v >= 255 ? 255 : static_cast<std::uint8_t>(v + 0.5);
}

}  // namespace skin
