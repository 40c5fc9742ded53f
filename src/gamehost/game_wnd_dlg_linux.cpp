// Linux: the game host is an XEmbed plug. Its id goes to the frame in the ready message and the
// frame adopts it into a socket, which then decides the plug's place and size.
#include "gamehost/game_wnd_dlg.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

#include "gamehost/window_messages.h"
#include "ui/controls_linux.h"

namespace {

Window Xid(ui::WindowHandle h) { return static_cast<Window>(reinterpret_cast<std::uintptr_t>(h)); }

// The size the socket gives the plug is the host's client size; the view follows it.
void OnPlugAllocated(GtkWidget* plug, GdkRectangle* area, gpointer data) {
  auto* host = static_cast<ui::CWnd*>(data);
  if (GPOINTER_TO_INT(g_object_get_data(G_OBJECT(plug), "vorlund.w")) == area->width &&
      GPOINTER_TO_INT(g_object_get_data(G_OBJECT(plug), "vorlund.h")) == area->height)
    return;
  g_object_set_data(G_OBJECT(plug), "vorlund.w", GINT_TO_POINTER(area->width));
  g_object_set_data(G_OBJECT(plug), "vorlund.h", GINT_TO_POINTER(area->height));
  if (host->GetSafeHwnd()) host->Send(ui::kWmSize, 0, ui::MakeLParam(area->width, area->height));
}

Display* XDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

}  // namespace

bool CGameWndDlg::CreateHost() { return Create(kTemplateId, nullptr); }

ui::WindowHandle CGameWndDlg::NewTopLevel() {
  GtkWidget* plug = gtk_plug_new(0);
  g_signal_connect(plug, "size-allocate", G_CALLBACK(&OnPlugAllocated), static_cast<ui::CWnd*>(this));
  return plug;
}

ui::CRect CGameWndDlg::FrameClientRect() const {
  XWindowAttributes a{};
  GdkDisplay* display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(display);
  Status got = XGetWindowAttributes(XDisplay(), Xid(frameWnd), &a);
  if (gdk_x11_display_error_trap_pop(display) || !got) return ui::CRect{};
  return ui::CRect{0, 0, a.width, a.height};
}

// The plug asks for no size of its own, so the socket's size is the one it gets; the client size
// changes when that size is given (OnPlugAllocated).
void CGameWndDlg::MoveOverFrame(const ui::CRect&, bool) {
  if (auto* surface = static_cast<GtkWidget*>(ui::SurfaceOf(handle_))) gtk_widget_set_size_request(surface, -1, -1);
}

// The frame makes the plug its child when it adopts it; from now on only the frame's messages
// are taken.
// The frame's messages: reload, layout and close.
void CGameWndDlg::JoinFrame() {
  gamehost::ReceiveWindowMessages(*this, frameWnd, {WM_GAMEHOST_REFRESH, WM_GAMEHOST_LAYOUT, ui::kWmClose});
}

// Mapped by the socket; a frame that unmapped it hides it.
bool CGameWndDlg::IsShownInFrame() {
  GdkWindow* window = gtk_widget_get_window(static_cast<GtkWidget*>(handle_));
  if (!window) return false;
  XWindowAttributes a{};
  GdkDisplay* display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(display);
  Status got = XGetWindowAttributes(XDisplay(), GDK_WINDOW_XID(window), &a);
  gdk_x11_display_error_trap_pop_ignored(display);
  return got && a.map_state != IsUnmapped;
}

// Asking to be mapped reaches the socket, which maps the plug again.
void CGameWndDlg::ShowInFrame() {
  ShowWindow(ui::kSwShow);
  GdkWindow* window = gtk_widget_get_window(static_cast<GtkWidget*>(handle_));
  if (!window) return;
  XMapWindow(XDisplay(), GDK_WINDOW_XID(window));
  XFlush(XDisplay());
}
