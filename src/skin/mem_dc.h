// Off-screen drawing for one drawing step: drawn into a bitmap, copied to the target at the end.
#pragma once

#include "ui/rect.h"

class CMyMemDC {
 public:
  // `target`: HDC on Windows, cairo_t on Linux. An empty rectangle means the target's clip box.
  CMyMemDC(void* target, const ui::CRect& rect);
  ~CMyMemDC();
  CMyMemDC(const CMyMemDC&) = delete;
  CMyMemDC& operator=(const CMyMemDC&) = delete;

  // Where to draw, in the target's coordinates (the target itself when printing).
  void* GetContext() const { return context_; }
  const ui::CRect& Rect() const { return rect_; }
  bool IsOffScreen() const { return offScreen_; }

 private:
  void* target_;
  ui::CRect rect_;
  bool offScreen_ = true;
  void* context_ = nullptr;
  void* bitmap_ = nullptr;
  void* previousBitmap_ = nullptr;
};
