// The tray icon as a StatusNotifierItem on the session bus, for desktops whose tray is a
// StatusNotifierWatcher with its hosts (KDE Plasma, GNOME's AppIndicator extension, most others,
// on X11 and Wayland alike).
#pragma once

#include <gio/gio.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SniMenuEntry {
  std::string label;
  int command = 0;
};

struct SniEvents {
  std::function<void(unsigned mouseMessage)> mouse;  // the icon's mouse messages, as a tray's
  std::function<void(int command)> command;          // a menu entry chosen
  std::function<void(const std::string& why)> refused;  // the item is not on the tray, and why
  std::function<void(const std::string& line)> note;    // what a developer may want to know
};

// Keeps the icon file's pictures at the sizes trays draw at (up to twice the usual, for scale
// factor 2) with `picture`, the one the tray icon is given; the item sends them all.
void AttachTraySizes(GdkPixbuf* picture, const unsigned char* iconFile, std::size_t size);

class SniItem {
 public:
  // Exports the item and its menu on `bus` and registers it with the watcher whose unique name
  // is `watcher`; the answers come later.
  SniItem(GDBusConnection* bus, const std::string& watcher, GdkPixbuf* picture, const std::string& tip,
          std::vector<SniMenuEntry> menu, SniEvents events);
  ~SniItem();  // leaves the bus
  SniItem(const SniItem&) = delete;
  SniItem& operator=(const SniItem&) = delete;

  // The watcher took the item and a host that shows items is registered with it.
  bool IsShown() const;

  struct State;

 private:
  std::unique_ptr<State> state;
};
