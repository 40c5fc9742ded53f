// Layered windows: a window whose whole look is one picture with its own alpha, or one whose
// key-coloured pixels are see-through and the rest drawn at a constant opacity.
#pragma once

#include <cstdint>

#include "ui/wnd.h"

namespace ui {

// Shows `pixels` (width x height, premultiplied 0xAARRGGBB, top row first) as the window's whole
// look, sized to the picture with its top-left corner at `at`. Fully transparent pixels are not
// part of the window: the pointer there reaches whatever is below. Linux: call it before the
// window is first shown, so that the window gets a visual with alpha.
// At `scale` 2 (Linux) `pixels` has twice as many each way, for a window of scale factor 2.
bool UpdateLayeredWindow(CWnd& wnd, CPoint at, int width, int height, const std::uint32_t* pixels, int scale = 1);

// A new look for a window that UpdateLayeredWindow made, of the same size and transparent in the
// same places; the window stays where it is, also while the player drags it.
bool ReplaceLayeredLook(CWnd& wnd, int width, int height, const std::uint32_t* pixels, int scale = 1);

// Linux: a window that the window manager gives less room than its look (sway keeps floating
// windows within the screen) shows its look from `offset` on: that point of the look is at the
// window's top-left corner, and the pointer passes where the look's part there is transparent.
// The window places what it holds inside by ShownLookOffset. Windows keeps a window's size.
void ShowLookFrom(CWnd& wnd, CPoint offset);
CPoint ShownLookOffset(const CWnd& wnd);

// Device pixels per window pixel that a layered look of `wnd` should have: the window's scale
// factor on Linux (2 at GDK_SCALE=2), 1 on Windows.
int LayeredLookScale(const CWnd& wnd);

// Pixels of exactly `keyRgb` (0xRRGGBB) are see-through, the rest is drawn at alpha / 255.
// `look` (width x height, 0xAARRGGBB) is what the window's background shows: Windows reads the
// drawn pixels themselves, Linux shapes the window from the key pixels of `look`.
void SetLayeredColorKey(CWnd& wnd, std::uint32_t keyRgb, unsigned char alpha, int width, int height,
                        const std::uint32_t* look);

}  // namespace ui
