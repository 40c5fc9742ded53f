// A picture loaded from a "PNG" resource, holding the resource's bytes while it lives.
#pragma once

#include "skin/gdiplus_bitmap.h"

class CGdiPlusBitmapResource : public CGdiPlusBitmap {
 public:
  CGdiPlusBitmapResource() = default;
  ~CGdiPlusBitmapResource() override { Empty(); }

  // Replaces the bitmap with picture `id`; false when it is missing or cannot be decoded.
  bool Load(unsigned id);
  // Deletes the bitmap and lets go of the bytes it was read from.
  void Empty();

  void* globalBlock = nullptr;  // Windows: the movable memory block under the bitmap's stream
};
