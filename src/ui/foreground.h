// The pointer's place and the foreground window: which top-level window the player works in.
#pragma once

#include "ui/wnd.h"

namespace ui {

// The pointer in screen coordinates.
CPoint GetCursorPos();
// Makes the window the foreground window (the one that gets the keyboard). Linux: a hidden or
// minimised window is left as it is.
void SetForegroundWindow(CWnd& wnd);
// Whether the foreground window is `wnd`'s top-level window or the popup it last activated (a
// question box it owns, for example).
bool IsTopParentActive(const CWnd& wnd);

}  // namespace ui
