// A small drawing surface for the picture tests: an RGB bitmap with a native context.
#pragma once

#include <cstdint>
#include <memory>

#include "skin/picture.h"
#include "ui/rect.h"

class Canvas {
 public:
  Canvas(int w, int h, std::uint32_t rgb);
  ~Canvas();
  // HDC on Windows, cairo_t on Linux.
  void* Context();
  void Clip(const ui::CRect& r);
  std::uint32_t Pixel(int x, int y);
  void DrawImage(skin::Image* image, int x, int y);
  // Fills `r` with `rgb` through another context (an off-screen one made over this canvas).
  static void Fill(void* context, const ui::CRect& r, std::uint32_t rgb);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
