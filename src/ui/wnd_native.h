// What the edition's backend keeps per window; only the *_win.cpp / *_linux.cpp files look inside.
#pragma once

#include <map>

#include "ui/message_map.h"

namespace ui {

struct WndNative {
  void* defaultProc = nullptr;     // Windows: the procedure a subclassed control had before
  Message* current = nullptr;      // the message being handled now (for Default)
  unsigned long style = 0;         // Linux: the window's style bits
  unsigned long exStyle = 0;       // Linux: the extended style bits
  unsigned char alpha = 255;       // Linux: constant opacity of a layered window
  std::map<unsigned, unsigned> timers;  // Linux: timer id -> main-loop source
  unsigned trackFlags = 0;         // Linux: pending mouse-tracking requests
  unsigned hoverMs = 0;
  unsigned hoverSource = 0;
  bool pressed = false;            // Linux buttons: pushed in with the pointer captured
  bool pointerInside = false;
};

class CWnd;

// Linux: pointer bookkeeping for mouse tracking, called by the widgets' event handlers.
void PointerMoved(CWnd& wnd);
void PointerLeft(CWnd& wnd);

}  // namespace ui
