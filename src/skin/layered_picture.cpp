// What the layered pictures' bars share on both editions.
#include "skin/layered_picture.h"

#include <cmath>

namespace skin {

int SkinBar::FilledWidth() const {
  const double share = filled < 0 ? 0 : (filled > 1 ? 1 : filled);
  return static_cast<int>(std::floor(width * share));
}

}  // namespace skin
