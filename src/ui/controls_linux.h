// Linux: the child controls a dialog template makes, as widgets with the button's class behaviour.
#pragma once

#include "ui/dialog_template.h"
#include "ui/wnd.h"

namespace ui {

// A widget for the template's control, placed at `pixels` on the dialog's surface.
WindowHandle CreateControl(WindowHandle surface, const DialogControl& control, const CRect& pixels);

// The layout that carries a window's children: the window itself when it is one, else the
// dialog's surface inside it; none for other widgets.
WindowHandle SurfaceOf(WindowHandle window);

// Marks the box of a dialog that lives inside its parent's window (CDialog::CreateInside).
constexpr char kInsideDialogKey[] = "vorlund.inside";

// The widget event plumbing shared by dialog surfaces and controls: a queued message goes to
// PreTranslateMessage first, then to the window's message map.
void DeliverQueued(WindowHandle widget, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace ui
