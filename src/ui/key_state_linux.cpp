// The keyboard's state on Linux: the keymap's current modifiers.
#include "ui/key_state.h"

#include <gtk/gtk.h>

namespace ui {

bool IsControlKeyDown() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return false;
  return (gdk_keymap_get_modifier_state(gdk_keymap_get_for_display(display)) & GDK_CONTROL_MASK) != 0;
}

}  // namespace ui
