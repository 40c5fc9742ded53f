// Linux: the program's icon on a window of its own making.
#pragma once

typedef struct _GtkWindow GtkWindow;

namespace app_icons {

// Every picture of the program's icon resource on the window, for the window manager to choose.
void ShowProgramIcon(GtkWindow* window);

}  // namespace app_icons
