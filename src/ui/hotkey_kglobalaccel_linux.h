// KDE's global shortcut service (kglobalaccel, org.kde.kglobalaccel on the session bus): binds
// keys for any program without asking the player, and keeps the keys the player set in its settings.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ui::kglobalaccel {

struct Action {
  std::string name;          // unique within the component; ASCII
  std::string friendlyName;  // what the desktop's settings show (UTF-8)
  int key = 0;               // the default key as a Qt key code with modifier bits
};

struct Events {
  // Whether the service is on the bus: first after Bind, then each time it comes or goes.
  std::function<void(bool present)> service;
  std::function<void(const std::string& action)> pressed;
  // The actions the service holds a key for, after each registration.
  std::function<void(const std::set<std::string>& actions)> bound;
};

// Registers these actions of the component with the service, after the main loop has run, in
// place of those of an earlier call; an empty list leaves the service's keys to other programs.
// Nothing is bound without a session bus or a service, and `service(false)` says so.
void Bind(std::string component, std::string componentFriendlyName, std::vector<Action> actions, Events events);

// The Qt key code of a Windows virtual key with modifiers (1 Alt, 2 Ctrl, 4 Shift); 0 when the
// key has none.
int QtKey(unsigned modifiers, unsigned virtualKey);

}  // namespace ui::kglobalaccel
