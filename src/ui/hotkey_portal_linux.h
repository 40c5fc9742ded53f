// The desktop portal's global shortcuts (org.freedesktop.portal.GlobalShortcuts): the way a
// Wayland session grants keys that reach a program whichever program has the keyboard.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ui::portal {

struct Shortcut {
  std::string id;
  std::string description;
  std::string trigger;  // preferred, as the portal takes triggers: "CTRL+SHIFT+F10"
  std::string parentWindow;  // "x11:<hex id>" or empty
};

struct Events {
  std::function<void(const std::string& id)> activated;
  // The ids the desktop bound, each time it says so (after binding, and when the player changes
  // them in the desktop's settings).
  std::function<void(const std::set<std::string>& ids)> bound;
};

// Asks the portal for these shortcuts in a new session, after the main loop has run, replacing
// the session of an earlier call. Nothing happens without a session bus or without a portal that
// offers global shortcuts.
void Bind(std::vector<Shortcut> shortcuts, Events events);

}  // namespace ui::portal
