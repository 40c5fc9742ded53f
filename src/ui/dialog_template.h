// Dialog templates read from resource-script text, and dialog units converted to pixels.
#pragma once

#include <string>
#include <vector>

#include "ui/rect.h"

namespace ui {

struct DialogControl {
  int id = 0;
  std::wstring className;  // "BUTTON" for push buttons
  std::wstring text;
  CRect units;             // left, top, right, bottom in dialog units
  unsigned long style = 0;
};

struct DialogTemplate {
  unsigned id = 0;
  CRect units;
  unsigned long style = 0;
  unsigned long exStyle = 0;
  std::wstring fontFace;
  int fontPoints = 0;
  std::vector<DialogControl> controls;
};

// Reads the DIALOG / DIALOGEX block `id` from resource-script text (UTF-8); false when absent.
bool ParseDialogTemplate(const std::string& script, unsigned id, DialogTemplate& out);

// Menus and accelerator tables, read from the same resource script.
struct MenuItemTemplate {
  std::wstring text;
  int id = 0;                             // command id; 0 for a popup
  std::vector<MenuItemTemplate> items;    // a popup's own items
};
// The MENU block `id`: its top-level items (popups with their items); false when absent.
bool ParseMenuTemplate(const std::string& script, unsigned id, std::vector<MenuItemTemplate>& out);

struct AcceleratorTemplate {
  unsigned key = 0;        // virtual-key code
  bool control = false, shift = false, alt = false;
  int command = 0;
};
// The ACCELERATORS block `id` (virtual-key entries); false when absent.
bool ParseAcceleratorTemplate(const std::string& script, unsigned id, std::vector<AcceleratorTemplate>& out);

// Dialog units to pixels with the dialog font's base units, rounding as the platform does.
CRect DialogUnitsToPixels(const CRect& units, int baseX, int baseY);

}  // namespace ui
