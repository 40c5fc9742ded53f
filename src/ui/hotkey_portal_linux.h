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
  // Also with none when the portal is absent, refuses, or may not be asked.
  std::function<void(const std::set<std::string>& ids)> bound;
  // Whether the player may be asked to bind this set of shortcuts (its text); without it, always.
  std::function<bool(const std::string& shortcuts)> mayAsk;
};

// Looks up these shortcuts in a new session, after the main loop has run, replacing the session of
// an earlier call; the portal is asked to bind them only when it does not hold them all yet and
// `mayAsk` lets it. Nothing happens without a session bus or without a portal that
// offers global shortcuts.
void Bind(std::vector<Shortcut> shortcuts, Events events);

}  // namespace ui::portal
