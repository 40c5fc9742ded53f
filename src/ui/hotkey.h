// System-wide hotkeys: a key with modifiers that reaches a window as kWmHotKey whichever program
// has the keyboard.
#pragma once

#include "ui/wnd.h"

namespace ui {

// wParam: the hotkey's id; lParam: modifiers in the low word, virtual key in the high word.
constexpr unsigned kWmHotKey = 0x0312;

// `modifiers` as kModAlt / kModControl / kModShift (1, 2, 4). False when the system refuses, for
// example because another program holds the combination; the window's other hotkeys stay.
bool RegisterHotKey(CWnd& wnd, int id, unsigned modifiers, unsigned virtualKey);
bool UnregisterHotKey(CWnd& wnd, int id);

// Whether a registered hotkey reaches the window whichever program the player is in. Windows
// hotkeys always do; an X grab does not in a Wayland session, where Xwayland hears the keyboard
// only while one of its windows has the focus.
bool HotKeysReachEveryProgram();

}  // namespace ui
