// The pointer and the foreground window on Linux: the window manager's active window, as GTK
// follows it.
#include "ui/foreground.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace ui {

namespace {
GtkWidget* Top(const CWnd& wnd) {
  auto* widget = static_cast<GtkWidget*>(wnd.GetSafeHwnd());
  return widget ? gtk_widget_get_toplevel(widget) : nullptr;
}
}  // namespace

CPoint GetCursorPos() {
  CPoint p;
  GdkDisplay* display = gdk_display_get_default();
  if (display) gdk_device_get_position(gdk_seat_get_pointer(gdk_display_get_default_seat(display)), nullptr, &p.x, &p.y);
  return p;
}

// With the server's present time, so that the window manager's focus-stealing rules let it in.
void SetForegroundWindow(CWnd& wnd) {
  GtkWidget* top = Top(wnd);
  if (!top || !GTK_IS_WINDOW(top) || !gtk_widget_get_visible(top)) return;
  GdkWindow* window = gtk_widget_get_window(top);
  if (!window || (gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED)) return;
  guint32 now = GDK_IS_X11_WINDOW(window) ? gdk_x11_get_server_time(window) : GDK_CURRENT_TIME;
  gtk_window_present_with_time(GTK_WINDOW(top), now);
}

// The X keyboard focus (where the window manager put it) or a window above it, as GTK's own
// idea of the active window is lost for a moment around each hotkey's key grab.
bool IsTopParentActive(const CWnd& wnd) {
  GtkWidget* top = Top(wnd);
  GdkDisplay* display = gdk_display_get_default();
  if (!top || !display || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(x, &focus, &revert);
  for (::Window w = focus; w > PointerRoot;) {
    GdkWindow* found = gdk_x11_window_lookup_for_display(display, w);
    gpointer widget = nullptr;
    if (found) gdk_window_get_user_data(found, &widget);
    if (widget && GTK_IS_WINDOW(widget)) {
      // The focused window, or a window it belongs to (a question box over the main window).
      for (GtkWindow* up = GTK_WINDOW(widget); up; up = gtk_window_get_transient_for(up))
        if (GTK_WIDGET(up) == top) return true;
      return false;
    }
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, w, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root) return false;
    w = parent;
  }
  return false;
}

}  // namespace ui
