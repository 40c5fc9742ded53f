// System-wide hotkeys: a key with modifiers that reaches a window as kWmHotKey whichever program
// has the keyboard.
#pragma once

#include <functional>
#include <string>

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

// The name (ASCII, no spaces) and the description a desktop's shortcut settings show for the
// hotkeys with this id. Without them a hotkey is named by its id and described by its key.
void DescribeHotKey(int id, const std::string& name, const std::wstring& description);

// Says whether the desktop may be asked now to bind this set of hotkeys (the text stands for the
// set); the program keeps the answer across starts so that the player is asked once per set.
// Without it the desktop is asked whenever the hotkeys change.
void AskDesktopOnce(std::function<bool(const std::string& hotkeys)> mayAsk);

// `settled` runs once, on the window's thread, after every service that could bind the hotkeys
// beyond the program's own windows has answered (or is known to be absent).
void WhenHotKeysSettled(std::function<void()> settled);

}  // namespace ui
