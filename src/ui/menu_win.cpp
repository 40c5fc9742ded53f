// Menus and accelerator tables on Windows: the executable's MENU and ACCELERATORS resources.
#include "ui/menu.h"

#include <windows.h>
// Our names, not the system header's A/W macros.
#undef LoadMenu
#undef LoadAccelerators
#undef TranslateAccelerator

namespace ui {

MenuHandle LoadMenu(unsigned id) { return ::LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id)); }

// The popup stays part of the loaded menu and goes when that is destroyed, so only the handle from
// LoadMenu should be given to DestroyMenu.
MenuHandle GetSubMenu(MenuHandle menu, int position) {
  return menu ? ::GetSubMenu(static_cast<HMENU>(menu), position) : nullptr;
}

void TrackPopupMenu(MenuHandle popup, unsigned flags, int x, int y, CWnd& owner) {
  if (popup) ::TrackPopupMenu(static_cast<HMENU>(popup), flags, x, y, 0, static_cast<HWND>(owner.GetSafeHwnd()), nullptr);
}

void DestroyMenu(MenuHandle menu) {
  if (menu) ::DestroyMenu(static_cast<HMENU>(menu));
}

// The system frees a table loaded from resources when the process ends, which is why there is no
// call to destroy one.
AcceleratorHandle LoadAccelerators(unsigned id) {
  return ::LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
}

// The command is sent, not posted: `window` has already handled it when this returns true, and the
// key should not be dispatched as well.
bool TranslateAccelerator(CWnd& window, AcceleratorHandle table, const QueuedMessage& msg) {
  if (!table || !window.GetSafeHwnd()) return false;
  MSG m{static_cast<HWND>(msg.window), msg.message, msg.wParam, msg.lParam, 0, {0, 0}};
  return ::TranslateAcceleratorW(static_cast<HWND>(window.GetSafeHwnd()), static_cast<HACCEL>(table), &m) != 0;
}

}  // namespace ui
