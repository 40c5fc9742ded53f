// The main window's icon in the notification area, whose mouse messages come to the window as
// kWmTrayNotify.
#pragma once

#include <memory>
#include <string>

#include "ui/wnd.h"

// The icon's messages: lParam carries the mouse message (kWmLButtonDown, kWmRButtonUp, ...).
constexpr unsigned kWmTrayNotify = 0x0400 + 1;  // WM_USER + 1
constexpr unsigned kWmRButtonUp = 0x0205;
constexpr unsigned kWmRButtonDown = 0x0204;
constexpr unsigned kWmLButtonDblClk = 0x0203;

using IconHandle = void*;

// Icon `id` of the resources at the system's large-icon size; none when it is missing.
IconHandle LoadLargeIcon(unsigned id);

class CTrayIcon {
 public:
  CTrayIcon();
  ~CTrayIcon();  // removes the icon if it is still there
  CTrayIcon(const CTrayIcon&) = delete;
  CTrayIcon& operator=(const CTrayIcon&) = delete;

  // Puts the icon with its tip into the notification area for `window`; the result is not known.
  // `menu` (a menu resource whose first popup the window shows itself on a right click) is offered
  // as the icon's own menu where the tray shows menus for its icons; its commands come to the
  // window as kWmCommand.
  void Add(ui::CWnd& window, IconHandle icon, const std::wstring& tip, unsigned menu = 0);
  // Takes the icon away if it is there.
  void Remove();
  // Whether a tray really shows the icon now, so that the player can reach the window by it.
  bool IsShown() const;

  bool added = false;

 private:
  struct Record;  // the platform's icon record
  std::unique_ptr<Record> record;
};
