// Whether the uninstall question can be shown, on Linux: only with a display.
#include "install/uninstall.h"

#include <gtk/gtk.h>

bool CanAskQuestions() { return gdk_display_get_default() != nullptr; }
