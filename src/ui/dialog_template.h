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

// Dialog units to pixels with the dialog font's base units, rounding as the platform does.
CRect DialogUnitsToPixels(const CRect& units, int baseX, int baseY);

}  // namespace ui
