// The maximised layout on Linux: the monitor's work area, which the window manager keeps free of
// panels wherever they are docked.
#include "mainwnd/work_area.h"

#include "ui/window_state.h"

ui::CRect MaximizedLayoutRect() { return ui::WorkArea(); }
