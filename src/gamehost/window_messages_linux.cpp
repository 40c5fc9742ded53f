// Linux: the game host messages as X ClientMessage events of the atom "_VORLUND_MESSAGE"
// (l[0] message, l[1] wParam, l[2] lParam, l[3] the sender's window, l[4] the window that waits
// for the answer, 0 when posted); answers are "_VORLUND_REPLY" events (l[0] message, l[1] result).
#include "gamehost/window_messages.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace gamehost {

namespace {

const char kMessageAtom[] = "_VORLUND_MESSAGE";
const char kReplyAtom[] = "_VORLUND_REPLY";
constexpr int kAnswerWaitMs = 2000;

Window Xid(ui::WindowHandle h) { return static_cast<Window>(reinterpret_cast<std::uintptr_t>(h)); }

// Errors on our own connections (a window that is gone) are noted, not fatal; the others go to
// the handler that was there before (GDK's).
thread_local bool failed = false;
XErrorHandler previousHandler = nullptr;
thread_local Display* connection = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  if (display == connection) {
    failed = true;
    return 0;
  }
  return previousHandler ? previousHandler(display, error) : 0;
}

// A connection of the calling thread's own, so that any thread may ask and the user interface
// thread can wait for an answer without running GTK's events.
Display* Connection() {
  if (!connection) {
    connection = XOpenDisplay(nullptr);
    static bool handlerSet = [] {
      previousHandler = XSetErrorHandler(&OnXError);
      return true;
    }();
    (void)handlerSet;
  }
  return connection;
}

// The window that receives answers on this thread's connection.
Window ReplyWindow(Display* d) {
  thread_local Window reply = 0;
  if (!reply) {
    XSetWindowAttributes none{};
    reply = XCreateWindow(d, DefaultRootWindow(d), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &none);
  }
  return reply;
}

bool Deliver(Display* d, Window to, const long (&l)[5]) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = to;
  e.xclient.message_type = XInternAtom(d, kMessageAtom, False);
  e.xclient.format = 32;
  for (int i = 0; i < 5; ++i) e.xclient.data.l[i] = l[i];
  failed = false;
  XSendEvent(d, to, False, NoEventMask, &e);
  XSync(d, False);
  return !failed;
}

Window SenderId(ui::CWnd& from) { return Xid(HandleForOthers(from)); }

struct Receiver {
  ui::CWnd* wnd;
  Window peer;
  std::vector<unsigned> served;
};

void Answer(Display* d, Window to, long message, std::intptr_t result) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = to;
  e.xclient.message_type = XInternAtom(d, kReplyAtom, False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = message;
  e.xclient.data.l[1] = static_cast<long>(result);
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  XSendEvent(d, to, False, NoEventMask, &e);
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
}

// Only events for this window reach its filter; a receiver with a peer takes only that peer's.
// Any client may send these events with any values: a number the window does not serve never
// reaches its message map, where some handlers take their values for pointers (painting, drawing
// items).
GdkFilterReturn OnWindowEvent(GdkXEvent* raw, GdkEvent*, gpointer data) {
  auto* xe = static_cast<XEvent*>(raw);
  auto* receiver = static_cast<Receiver*>(data);
  if (xe->type != ClientMessage || xe->xclient.format != 32) return GDK_FILTER_CONTINUE;
  Display* d = xe->xclient.display;
  if (xe->xclient.message_type != XInternAtom(d, kMessageAtom, False)) return GDK_FILTER_CONTINUE;
  const long* l = xe->xclient.data.l;
  if (receiver->peer && static_cast<Window>(l[3]) != receiver->peer) return GDK_FILTER_REMOVE;
  const auto& served = receiver->served;
  if (l[0] < 0 || std::find(served.begin(), served.end(), static_cast<unsigned long>(l[0])) == served.end())
    return GDK_FILTER_REMOVE;
  std::intptr_t result = 0;
  if (receiver->wnd->GetSafeHwnd()) result = receiver->wnd->Send(static_cast<unsigned>(l[0]), static_cast<std::uintptr_t>(l[1]), l[2]);
  if (l[4]) Answer(d, static_cast<Window>(l[4]), l[0], result);
  return GDK_FILTER_REMOVE;
}

}  // namespace

std::intptr_t SendToWindow(ui::CWnd& from, ui::WindowHandle to, unsigned message, std::uintptr_t wParam,
                           std::intptr_t lParam) {
  Display* d = Connection();
  if (!d || !to) return 0;
  Window reply = ReplyWindow(d);
  const long l[5] = {static_cast<long>(message), static_cast<long>(wParam), static_cast<long>(lParam),
                     static_cast<long>(SenderId(from)), static_cast<long>(reply)};
  if (!Deliver(d, Xid(to), l)) return 0;
  const Atom replyAtom = XInternAtom(d, kReplyAtom, False);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerWaitMs);
  for (;;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == ClientMessage && e.xclient.window == reply && e.xclient.message_type == replyAtom &&
          e.xclient.data.l[0] == static_cast<long>(message))
        return e.xclient.data.l[1];
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return 0;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
}

bool PostToWindow(ui::CWnd& from, ui::WindowHandle to, unsigned message, std::uintptr_t wParam,
                  std::intptr_t lParam) {
  Display* d = Connection();
  if (!d || !to) return false;
  const long l[5] = {static_cast<long>(message), static_cast<long>(wParam), static_cast<long>(lParam),
                     static_cast<long>(SenderId(from)), 0};
  return Deliver(d, Xid(to), l);
}

void ReceiveWindowMessages(ui::CWnd& wnd, ui::WindowHandle peer, std::initializer_list<unsigned> served) {
  auto* widget = static_cast<GtkWidget*>(wnd.GetSafeHwnd());
  if (!widget) return;
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  gtk_widget_realize(top);
  auto* receiver = new Receiver{&wnd, Xid(peer), std::vector<unsigned>(served)};
  gdk_window_add_filter(gtk_widget_get_window(top), &OnWindowEvent, receiver);
  // The filter goes with the window.
  g_signal_connect_data(top, "unrealize", G_CALLBACK(+[](GtkWidget* w, gpointer data) {
                          gdk_window_remove_filter(gtk_widget_get_window(w), &OnWindowEvent, data);
                        }),
                        receiver, [](gpointer data, GClosure*) { delete static_cast<Receiver*>(data); },
                        GConnectFlags(0));
}

ui::WindowHandle HandleForOthers(ui::CWnd& wnd) {
  auto* widget = static_cast<GtkWidget*>(wnd.GetSafeHwnd());
  if (!widget) return nullptr;
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  gtk_widget_realize(top);
  return reinterpret_cast<ui::WindowHandle>(static_cast<std::uintptr_t>(GDK_WINDOW_XID(gtk_widget_get_window(top))));
}

namespace {
bool GetAttributes(ui::WindowHandle handle, XWindowAttributes& a) {
  Display* d = Connection();
  if (!d || !handle) return false;
  failed = false;
  Status got = XGetWindowAttributes(d, Xid(handle), &a);
  return got && !failed;
}
}  // namespace

bool IsUsableFrame(ui::WindowHandle handle) {
  XWindowAttributes a{};
  return GetAttributes(handle, a) && a.root != Xid(handle);
}

bool WindowExists(ui::WindowHandle handle) {
  XWindowAttributes a{};
  return GetAttributes(handle, a);
}

}  // namespace gamehost
