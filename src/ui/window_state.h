// What the system does with top-level windows: maximising, minimising and restoring them, and the
// screen with its work area.
#pragma once

#include "ui/wnd.h"

namespace ui {

constexpr unsigned kWmActivate = 0x0006;
constexpr unsigned kWmNcLButtonDown = 0x00A1;

// System commands (kWmSysCommand's wParam) beside kScClose.
constexpr unsigned kScMinimize = 0xF020;
constexpr unsigned kScMaximize = 0xF030;
constexpr unsigned kScRestore = 0xF120;

// Maximised by the system (covering the screen counts as well on Linux).
bool IsZoomed(const CWnd& wnd);
bool IsIconic(const CWnd& wnd);
// Whether the window manager tiles: it lays top-level windows out side by side and keeps each at
// the size of its tile, whatever the window asks (sway, i3). Never on Windows.
bool ManagerTiles();
// The whole primary screen at (0, 0).
CRect ScreenRect();
// The primary screen minus task bars and panels.
CRect WorkArea();

// Moves and sizes a top-level window without changing the z-order. Linux: takes a followed window
// out of the window manager's full-screen state, and a maximised window asked onto the work area
// is left where the window manager keeps it (a Wayland compositor reports no work area and gives
// a maximised window a size of its own); the call returns once the window manager has answered.
void PlaceFrame(CWnd& wnd, const CRect& rect);
// The whole screen (ScreenRect). Linux: in the window manager's full-screen state, told apart from
// a work area that covers the screen as well, when no panel takes its part.
void PlaceFrameFullScreen(CWnd& wnd);

// Linux: makes a top-level dialog behave as a frame window does on Windows. The system commands
// maximise, minimise, restore and close it as their default processing, and return once the
// window manager has done so; kWmNcLButtonDown with kHtCaption moves it with the pointer; its
// client size follows what the window manager gives it, with kWmSize on each change; a close
// request of the window manager arrives as kScClose, and a restore from outside (the task bar)
// as kScRestore. On Windows the system does all of this already.
void FollowSystemPlacement(CWnd& wnd);

}  // namespace ui
