// Top-level window states on Linux: the window manager's states (EWMH) answering the system
// commands of a frame window, and the primary monitor's areas.
#include "ui/window_state.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>

#include "ui/run_loop_linux.h"
#include "ui/wnd_native.h"

namespace ui {

namespace {

GtkWidget* W(const CWnd& wnd) { return static_cast<GtkWidget*>(wnd.GetSafeHwnd()); }

using ClassProc = std::intptr_t (*)(CWnd&, Message&);

// What a followed window keeps beside its object.
struct Follow {
  ClassProc next = nullptr;  // the class behaviour it had before
  bool ownRestore = false;   // a restore we asked for is under way
  bool ownClose = false;     // kWmClose sent by our own kScClose
  bool toldRestore = false;  // kScRestore told after the window manager restored the window
  bool dragPending = false;  // grabbed by its caption, waiting for the pointer to move
  int pressX = 0, pressY = 0;
  CRect normal;  // the size the window had when it began to be followed: its restored size
};

const char kFollowKey[] = "vorlund.follow";

Follow* FollowOf(const CWnd& wnd) {
  return wnd.GetSafeHwnd() ? static_cast<Follow*>(g_object_get_data(G_OBJECT(wnd.GetSafeHwnd()), kFollowKey))
                           : nullptr;
}

GdkWindowState State(const CWnd& wnd) {
  GdkWindow* window = wnd.GetSafeHwnd() ? gtk_widget_get_window(W(wnd)) : nullptr;
  return window ? gdk_window_get_state(window) : GdkWindowState(0);
}

GdkMonitor* PrimaryMonitor() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return nullptr;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

bool ManagerKnowsStates() {
  GdkScreen* screen = gdk_screen_get_default();
  return screen && GDK_IS_X11_SCREEN(screen) &&
         gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT"));
}

void PointerPosition(int& x, int& y) {
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  gdk_device_get_position(pointer, nullptr, &x, &y);
}

// Whether the window manager has given the window the size of `rect`.
bool SizeIs(const CWnd& wnd, const CRect& rect) {
  CRect client = wnd.GetClientRect();
  return client.Width() == rect.Width() && client.Height() == rect.Height();
}

// Runs the main loop until `done` holds or a second has passed: the window manager answers
// later, while a system command on Windows has done its work when it returns.
template <class Done>
void WaitFor(Done done) {
  if (ManagerKnowsStates()) RunLoopUntil(done, 1000);
}

void SystemCommand(CWnd& wnd, Follow& f, unsigned command) {
  GtkWidget* widget = W(wnd);
  GtkWindow* window = GTK_WINDOW(widget);
  switch (command) {
    case kScMaximize: {
      if ((State(wnd) & GDK_WINDOW_STATE_MAXIMIZED) && gtk_widget_get_visible(widget)) return;
      const CRect before = wnd.GetClientRect();
      gtk_window_maximize(window);
      // As on Windows, maximising a hidden window shows it.
      if (!gtk_widget_get_visible(widget)) gtk_widget_show(widget);
      // A window covering the screen stays so: maximising it changes only its state. A manager
      // that reports no work area (a Wayland compositor's) gives a size of its own.
      WaitFor([&] {
        GdkWindowState state = State(wnd);
        return (state & GDK_WINDOW_STATE_MAXIMIZED) &&
               ((state & GDK_WINDOW_STATE_FULLSCREEN) || SizeIs(wnd, WorkArea()) || !SizeIs(wnd, before));
      });
      return;
    }
    case kScMinimize:
      gtk_window_iconify(window);
      WaitFor([&] { return (State(wnd) & GDK_WINDOW_STATE_ICONIFIED) != 0; });
      return;
    case kScRestore: {
      GdkWindowState state = State(wnd);
      f.ownRestore = true;
      if (state & GDK_WINDOW_STATE_ICONIFIED) {
        gtk_window_deiconify(window);
        WaitFor([&] { return !(State(wnd) & GDK_WINDOW_STATE_ICONIFIED); });
      } else if (state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) {
        gtk_window_unfullscreen(window);
        gtk_window_unmaximize(window);
        WaitFor([&] {
          return !(State(wnd) & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) &&
                 !SizeIs(wnd, WorkArea()) && !SizeIs(wnd, ScreenRect());
        });
        // A manager that never saw the window in its restored size (weston's, when it was first
        // shown maximised) restores it to a size of its own: the window asks for its own again.
        if (f.normal.Width() > 0 && f.normal.Height() > 0 && !SizeIs(wnd, f.normal)) {
          gtk_window_resize(window, f.normal.Width(), f.normal.Height());
          WaitFor([&] { return SizeIs(wnd, f.normal); });
        }
      }
      f.ownRestore = false;
      return;
    }
    case kScClose:
      f.ownClose = true;
      wnd.Send(kWmClose);
      f.ownClose = false;
      return;
    default:
      return;
  }
}

// The class behaviour of a followed window: the frame's defaults, then what it had before.
std::intptr_t FrameProc(CWnd& wnd, Message& m) {
  Follow* f = FollowOf(wnd);
  if (!f) return 0;
  switch (m.message) {
    case kWmSysCommand:
      if (!f->toldRestore) SystemCommand(wnd, *f, static_cast<unsigned>(m.wParam));
      return 0;
    case kWmClose:
      // The window manager's close request is the system's close command.
      if (!f->ownClose) {
        wnd.Send(kWmSysCommand, kScClose, 0);
        return 0;
      }
      break;
    case kWmNcLButtonDown:
      // As a caption: a press then a move moves the window; a press alone (a click, a double
      // click) leaves it where it is.
      if (m.wParam == static_cast<std::uintptr_t>(kHtCaption)) {
        PointerPosition(f->pressX, f->pressY);
        f->dragPending = true;
        return 0;
      }
      break;
    case kWmMouseMove:
      if (f->dragPending) {
        int x = 0, y = 0;
        PointerPosition(x, y);
        int threshold = 8;
        g_object_get(gtk_settings_get_default(), "gtk-dnd-drag-threshold", &threshold, nullptr);
        if (std::abs(x - f->pressX) >= threshold || std::abs(y - f->pressY) >= threshold) {
          f->dragPending = false;
          gtk_window_begin_move_drag(GTK_WINDOW(W(wnd)), 1, f->pressX, f->pressY, gtk_get_current_event_time());
        }
      }
      break;
    case kWmLButtonUp:
      f->dragPending = false;
      break;
    default:
      break;
  }
  return f->next ? f->next(wnd, m) : 0;
}

gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* e, gpointer) {
  CWnd* wnd = CWnd::FromHandle(widget);
  Follow* f = wnd ? FollowOf(*wnd) : nullptr;
  if (!f) return FALSE;
  // The client rectangle the class library reports for a top-level window.
  int w = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "vorlund.w"));
  int h = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "vorlund.h"));
  if (w == e->width && h == e->height) return FALSE;
  g_object_set_data(G_OBJECT(widget), "vorlund.w", GINT_TO_POINTER(e->width));
  g_object_set_data(G_OBJECT(widget), "vorlund.h", GINT_TO_POINTER(e->height));
  wnd->Send(kWmSize, 0, MakeLParam(e->width, e->height));
  return FALSE;
}

gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* e, gpointer) {
  CWnd* wnd = CWnd::FromHandle(widget);
  Follow* f = wnd ? FollowOf(*wnd) : nullptr;
  if (!f || f->ownRestore) return FALSE;
  bool restored = (e->changed_mask & GDK_WINDOW_STATE_ICONIFIED) && !(e->new_window_state & GDK_WINDOW_STATE_ICONIFIED);
  if (restored) {
    // Restored from outside (the task bar): the window hears the system command afterwards.
    f->toldRestore = true;
    wnd->Send(kWmSysCommand, kScRestore, 0);
    f->toldRestore = false;
  }
  return FALSE;
}

}  // namespace

bool IsZoomed(const CWnd& wnd) {
  return (State(wnd) & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) != 0;
}

bool IsIconic(const CWnd& wnd) { return (State(wnd) & GDK_WINDOW_STATE_ICONIFIED) != 0; }

// i3 names itself as the X window manager. sway is told by the socket it hands to every program it
// starts, together with the name of the X window manager its Xwayland has, which is wlroots' own
// ("wlroots wm", the same under wlroots' stacking compositors, so the name alone cannot tell); a
// program that inherited the socket but shows on another X display is not under sway.
bool ManagerTiles() {
  const char* sway = std::getenv("SWAYSOCK");
  const bool inSway = sway && *sway;
  GdkScreen* screen = gdk_screen_get_default();
  if (!screen || !GDK_IS_X11_SCREEN(screen)) return inSway;
  const char* name = gdk_x11_screen_get_window_manager_name(screen);
  return g_strcmp0(name, "i3") == 0 || (inSway && g_strcmp0(name, "wlroots wm") == 0);
}

CRect ScreenRect() {
  GdkRectangle r{};
  if (GdkMonitor* monitor = PrimaryMonitor()) gdk_monitor_get_geometry(monitor, &r);
  return CRect{0, 0, r.width, r.height};
}

// From the window manager's _NET_WORKAREA: GDK's own answer is the whole monitor while a window
// covers it, which is when a window leaving fullscreen needs the work area.
CRect WorkArea() {
  GdkRectangle r{};
  GdkMonitor* monitor = PrimaryMonitor();
  if (!monitor) return CRect();
  gdk_monitor_get_workarea(monitor, &r);
  GdkDisplay* display = gdk_monitor_get_display(monitor);
  if (GDK_IS_X11_DISPLAY(display)) {
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, DefaultRootWindow(x), gdk_x11_get_xatom_by_name_for_display(display, "_NET_WORKAREA"), 0,
                           4, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 4) {
      auto* v = reinterpret_cast<long*>(data);
      GdkRectangle area{int(v[0]), int(v[1]), int(v[2]), int(v[3])}, geometry{};
      gdk_monitor_get_geometry(monitor, &geometry);
      gdk_rectangle_intersect(&geometry, &area, &r);
    }
    if (data) XFree(data);
  }
  return CRect{r.x, r.y, r.x + r.width, r.y + r.height};
}

void PlaceFrame(CWnd& wnd, const CRect& rect) {
  GtkWidget* widget = W(wnd);
  Follow* f = FollowOf(wnd);
  if (!widget || !f) return;
  GtkWindow* window = GTK_WINDOW(widget);
  if (State(wnd) & GDK_WINDOW_STATE_FULLSCREEN) {
    gtk_window_unfullscreen(window);
    WaitFor([&] {
      return !(State(wnd) & GDK_WINDOW_STATE_FULLSCREEN) &&
             (!(State(wnd) & GDK_WINDOW_STATE_MAXIMIZED) || SizeIs(wnd, WorkArea()) || !SizeIs(wnd, ScreenRect()));
    });
  }
  if ((State(wnd) & GDK_WINDOW_STATE_MAXIMIZED) && rect == WorkArea()) return;
  // Not through SetWindowPos: that would make this size the window's smallest.
  gtk_window_move(window, rect.left, rect.top);
  gtk_window_resize(window, rect.Width() > 0 ? rect.Width() : 1, rect.Height() > 0 ? rect.Height() : 1);
}

void PlaceFrameFullScreen(CWnd& wnd) {
  GtkWidget* widget = W(wnd);
  if (!widget || !FollowOf(wnd) || (State(wnd) & GDK_WINDOW_STATE_FULLSCREEN)) return;
  gtk_window_fullscreen(GTK_WINDOW(widget));
  WaitFor([&] { return (State(wnd) & GDK_WINDOW_STATE_FULLSCREEN) && SizeIs(wnd, ScreenRect()); });
}

void FollowSystemPlacement(CWnd& wnd) {
  GtkWidget* widget = W(wnd);
  if (!widget || !GTK_IS_WINDOW(widget) || FollowOf(wnd)) return;
  auto* f = new Follow;
  f->next = reinterpret_cast<ClassProc>(wnd.Native().defaultProc);
  f->normal = wnd.GetClientRect();
  g_object_set_data_full(G_OBJECT(widget), kFollowKey, f, [](gpointer p) { delete static_cast<Follow*>(p); });
  wnd.Native().defaultProc = reinterpret_cast<void*>(&FrameProc);
  gtk_widget_add_events(widget, GDK_STRUCTURE_MASK);
  g_signal_connect(widget, "configure-event", G_CALLBACK(&OnConfigure), nullptr);
  g_signal_connect(widget, "window-state-event", G_CALLBACK(&OnWindowState), nullptr);
}

}  // namespace ui
