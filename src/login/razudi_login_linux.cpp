// The login window on Linux: the popup is part of the window, so it moves, minimises and stacks
// with the picture under any window manager or compositor.
#include "login/razudi_login.h"

#include <gtk/gtk.h>

#include "login/login_popup_dlg.h"

void CRazudiLogin::CreatePopup(ui::CPoint at) { popup->CreateInside(CLoginPopupDlg::kTemplateId, *this, at); }

namespace {

// Once, when the window is first on the screen: back to the place asked for, if it was moved.
gboolean MoveBackOnMap(GtkWidget* window, GdkEvent*, gpointer place) {
  const auto* at = static_cast<const ui::CPoint*>(place);
  int x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(window), &x, &y);
  if (x != at->x || y != at->y) gtk_window_move(GTK_WINDOW(window), at->x, at->y);
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(&MoveBackOnMap), place);
  return FALSE;
}

}  // namespace

void CRazudiLogin::KeepPlaceWhenShown(ui::CPoint at) {
  auto* window = static_cast<GtkWidget*>(GetSafeHwnd());
  if (!window || gtk_widget_get_mapped(window)) return;
  g_signal_connect_data(window, "map-event", G_CALLBACK(&MoveBackOnMap), new ui::CPoint(at),
                        [](gpointer place, GClosure*) { delete static_cast<ui::CPoint*>(place); },
                        GConnectFlags(0));
}

namespace {

// Told once the allocation is over: what moves inside the window then is laid out again.
gboolean FitRoomLater(gpointer window) {
  auto* widget = static_cast<GtkWidget*>(window);
  g_object_set_data(G_OBJECT(widget), "vorlund.fit-room", nullptr);
  if (auto* login = dynamic_cast<CRazudiLogin*>(ui::CWnd::FromHandle(widget))) {
    GtkAllocation room{};
    gtk_widget_get_allocation(widget, &room);
    login->FitRoom(room.width, room.height);
  }
  return G_SOURCE_REMOVE;
}

void TellRoom(GtkWidget* window, GdkRectangle*, gpointer) {
  if (g_object_get_data(G_OBJECT(window), "vorlund.fit-room")) return;
  guint source = g_idle_add_full(G_PRIORITY_HIGH_IDLE, &FitRoomLater, g_object_ref(window), g_object_unref);
  g_object_set_data(G_OBJECT(window), "vorlund.fit-room", GUINT_TO_POINTER(source));
}

}  // namespace

// Minimum and maximum size alike: what window managers read as a window that cannot be resized.
void CRazudiLogin::KeepSizeFixed() {
  auto* window = static_cast<GtkWidget*>(GetSafeHwnd());
  if (!window || !GTK_IS_WINDOW(window) || g_object_get_data(G_OBJECT(window), "vorlund.size-fixed")) return;
  g_object_set_data(G_OBJECT(window), "vorlund.size-fixed", GINT_TO_POINTER(1));
  const ui::CRect me = GetWindowRect();
  GdkGeometry size{};
  size.min_width = size.max_width = me.Width();
  size.min_height = size.max_height = me.Height();
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &size,
                                GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
  g_signal_connect(window, "size-allocate", G_CALLBACK(&TellRoom), nullptr);
}

void CRazudiLogin::RestackPopup(const ui::Message&) {}
