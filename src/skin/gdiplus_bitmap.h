// A picture held for drawing: owns its bitmap (GDI+ on Windows, a cairo surface on Linux).
#pragma once

#include "skin/picture.h"

class CGdiPlusBitmap {
 public:
  CGdiPlusBitmap() = default;
  virtual ~CGdiPlusBitmap();
  CGdiPlusBitmap(const CGdiPlusBitmap&) = delete;
  CGdiPlusBitmap& operator=(const CGdiPlusBitmap&) = delete;

  // The bitmap's size in pixels; 0 without one.
  int Width() const;
  int Height() const;

  skin::Bitmap* bitmap = nullptr;
};
