// The push button control; owner-drawn buttons get DrawItem for each paint.
#pragma once

#include "ui/wnd.h"

namespace ui {

// One owner-draw request: the context (HDC on Windows, cairo_t on Linux), kOdsSelected when
// pushed in, the button's client rectangle.
struct DrawItemInfo {
  WindowHandle item = nullptr;
  void* dc = nullptr;
  unsigned state = 0;
  CRect rect;
};

class CButton : public CWnd {
 public:
  virtual void DrawItem(const DrawItemInfo&) {}

 protected:
  // Hands the reflected paint request to DrawItem.
  bool OnWndMsg(Message& m) override;
};

}  // namespace ui
