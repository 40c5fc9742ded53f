// Menus from the resources shown as popups, and accelerator tables that turn keys into commands.
#pragma once

#include "ui/wnd.h"

namespace ui {

using MenuHandle = void*;
using AcceleratorHandle = void*;

// The popup's chosen item is sent for the right button as well as the left.
constexpr unsigned kTpmRightButton = 0x0002;

// Menu `id` of the resources; none when it is missing.
MenuHandle LoadMenu(unsigned id);
// The popup at `position` of a loaded menu; none when there is none.
MenuHandle GetSubMenu(MenuHandle menu, int position);
// Shows the popup with its top-left corner at screen point (x, y) (moved to stay on the screen)
// until an item is chosen or the popup is dismissed; a chosen item arrives at `owner` as
// kWmCommand with the item's id and lParam 0, after this returns.
void TrackPopupMenu(MenuHandle popup, unsigned flags, int x, int y, CWnd& owner);
void DestroyMenu(MenuHandle menu);

// Accelerator table `id` of the resources; none when it is missing.
AcceleratorHandle LoadAccelerators(unsigned id);
// A key-down that the table names becomes kWmCommand (high word 1) to `window`; true then.
bool TranslateAccelerator(CWnd& window, AcceleratorHandle table, const QueuedMessage& msg);

}  // namespace ui
