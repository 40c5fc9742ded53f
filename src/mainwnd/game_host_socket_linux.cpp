// Linux: the announced game host plug is adopted into a GtkSocket on the main window's surface;
// XEmbed gives the socket the say over the plug's geometry and keeps keyboard focus working.
#include "mainwnd/game_host_socket.h"

#include <gtk/gtk.h>
#include <gtk/gtkx.h>

#include "gamehost/window_messages.h"
#include "ui/controls_linux.h"

namespace {

const char kSocketKey[] = "vorlund.game-host-socket";

void Place(GtkWidget* surface, GtkWidget* socket, const ui::CRect& place) {
  gtk_layout_move(GTK_LAYOUT(surface), socket, place.left, place.top);
  gtk_widget_set_size_request(socket, place.Width(), place.Height());
}

}  // namespace

// Only a plug window that exists is adopted. An earlier host keeps its socket; the latest one is
// the one placed from now on.
void AdoptGameHost(ui::CWnd& frame, ui::WindowHandle host, const ui::CRect& place) {
  auto* surface = static_cast<GtkWidget*>(ui::SurfaceOf(frame.GetSafeHwnd()));
  if (!surface || !gamehost::WindowExists(host)) return;
  GtkWidget* socket = gtk_socket_new();
  gtk_layout_put(GTK_LAYOUT(surface), socket, place.left, place.top);
  gtk_widget_set_size_request(socket, place.Width(), place.Height());
  gtk_widget_show(socket);
  gtk_widget_realize(socket);
  // Above the main window's own page view.
  gdk_window_raise(gtk_widget_get_window(socket));
  gtk_socket_add_id(GTK_SOCKET(socket), static_cast<Window>(reinterpret_cast<std::uintptr_t>(host)));
  g_object_set_data(G_OBJECT(frame.GetSafeHwnd()), kSocketKey, socket);
  // The socket goes away with its plug; then there is nothing left to place.
  g_signal_connect(socket, "destroy", G_CALLBACK(+[](GtkWidget* gone, gpointer window) {
                     if (g_object_get_data(G_OBJECT(window), kSocketKey) == gone)
                       g_object_set_data(G_OBJECT(window), kSocketKey, nullptr);
                   }),
                   frame.GetSafeHwnd());
}

void PlaceGameHost(ui::CWnd& frame, const ui::CRect& place) {
  if (!frame.GetSafeHwnd()) return;
  auto* socket = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(frame.GetSafeHwnd()), kSocketKey));
  auto* surface = static_cast<GtkWidget*>(ui::SurfaceOf(frame.GetSafeHwnd()));
  if (socket && surface) Place(surface, socket, place);
}
