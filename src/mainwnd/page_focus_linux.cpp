// Linux: the page's web view takes the main window's focus widget when the window is mapped,
// activated or changes its state, and when the view becomes sensitive (a view taken over from the
// login form is insensitive until the game page's document commits). Focus inside the page (an
// input the player was typing into) is the engine's and stays as it was.
#include "mainwnd/page_focus.h"

#include <gtk/gtkx.h>
#include <webkit2/webkit2.h>

#include "login/my_html_view.h"

namespace page_focus {

namespace {

struct Follower {
  GtkWidget* window = nullptr;
  std::function<CMyHtmlView*()> page;
  guint idle = 0;  // one pending hand-over at a time
};

const char kFollowerKey[] = "vorlund.page-focus";
const char kWatchedKey[] = "vorlund.page-focus-watched";

void Schedule(Follower* f);

void OnSensitive(GObject*, GParamSpec*, gpointer window) {
  if (auto* f = static_cast<Follower*>(g_object_get_data(G_OBJECT(window), kFollowerKey))) Schedule(f);
}

// Each view once, for as long as both the view and the window live.
void WatchSensitivity(GtkWidget* view, Follower* f) {
  if (g_object_get_data(G_OBJECT(view), kWatchedKey)) return;
  g_object_set_data(G_OBJECT(view), kWatchedKey, GINT_TO_POINTER(1));
  g_signal_connect_object(view, "notify::sensitive", G_CALLBACK(&OnSensitive), f->window, GConnectFlags(0));
}

gboolean GiveFocus(gpointer follower) {
  auto* f = static_cast<Follower*>(follower);
  f->idle = 0;
  GdkWindow* surface = gtk_widget_get_window(f->window);
  if (!gtk_widget_get_visible(f->window) || !surface || (gdk_window_get_state(surface) & GDK_WINDOW_STATE_ICONIFIED))
    return G_SOURCE_REMOVE;
  CMyHtmlView* page = f->page ? f->page() : nullptr;
  auto* view = page ? static_cast<GtkWidget*>(page->Browser()) : nullptr;
  if (!view || gtk_widget_get_toplevel(view) != f->window) return G_SOURCE_REMOVE;
  WatchSensitivity(view, f);
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(f->window));
  if (focus == view || (focus && GTK_IS_SOCKET(focus))) return G_SOURCE_REMOVE;
  if (gtk_widget_is_sensitive(view)) gtk_widget_grab_focus(view);
  return G_SOURCE_REMOVE;
}

// After the signal: the window manager's answer and the layout's own changes come first.
void Schedule(Follower* f) {
  if (!f->idle) f->idle = g_idle_add(&GiveFocus, f);
}

void OnActive(GObject* window, GParamSpec*, gpointer follower) {
  if (gtk_window_is_active(GTK_WINDOW(window))) Schedule(static_cast<Follower*>(follower));
}

gboolean OnMapOrState(GtkWidget*, GdkEvent*, gpointer follower) {
  Schedule(static_cast<Follower*>(follower));
  return FALSE;
}

void Free(gpointer follower) {
  auto* f = static_cast<Follower*>(follower);
  if (f->idle) g_source_remove(f->idle);
  delete f;
}

}  // namespace

void Follow(ui::CWnd& window, std::function<CMyHtmlView*()> page) {
  auto* widget = static_cast<GtkWidget*>(window.GetSafeHwnd());
  if (!widget || !GTK_IS_WINDOW(widget) || g_object_get_data(G_OBJECT(widget), kFollowerKey)) return;
  auto* f = new Follower{widget, std::move(page)};
  g_object_set_data_full(G_OBJECT(widget), kFollowerKey, f, &Free);
  gtk_widget_add_events(widget, GDK_STRUCTURE_MASK);
  g_signal_connect(widget, "notify::is-active", G_CALLBACK(&OnActive), f);
  g_signal_connect(widget, "map-event", G_CALLBACK(&OnMapOrState), f);
  g_signal_connect(widget, "window-state-event", G_CALLBACK(&OnMapOrState), f);
  Schedule(f);
}

}  // namespace page_focus
