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

void CRazudiLogin::RestackPopup(const ui::Message&) {}
