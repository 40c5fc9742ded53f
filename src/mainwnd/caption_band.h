// Where the three band pictures go across the band of a client area.
#pragma once

#include <array>

#include "skin/picture.h"
#include "ui/rect.h"

struct BandPiece {
  skin::Image* picture;
  int x;       // the picture's texture starts here as well
  int y;
  int width;   // the middle piece repeats its 1-pixel picture across this width
  int height;  // the picture's height
};

// Left piece at the left edge, right piece at the right edge, the middle one between them.
std::array<BandPiece, 3> BandPieces(const ui::CRect& client, skin::Image* left, skin::Image* middle,
                                    skin::Image* right);
