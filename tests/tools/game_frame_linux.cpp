// An outside frame for the game host, as another program would build it: a window of 800 x 600
// whose XEmbed socket adopts the announced plug, driven by one command a line on standard input
// (layout N, refresh, hide, spoof N, where, close); it prints its window id, the root window's,
// and what it saw. With "--keep-out" it answers the announcement but leaves the plug outside.
// With "--announce WINDOW PLUG" it only sends WINDOW the ready message for PLUG, as a host would,
// and prints "answered" once WINDOW has answered. With "--junk WINDOW SENDER MESSAGE..." it sends
// WINDOW each MESSAGE with junk values and SENDER in the sender field, as any X client can, and
// prints "answers N": how many were answered within two seconds.
// The messages are X ClientMessage events "_VORLUND_MESSAGE" (l[0] message, l[1] wParam,
// l[2] lParam, l[3] sender, l[4] window awaiting the "_VORLUND_REPLY" answer, 0 when posted).
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long kReady = 3025, kRefresh = 3026, kLayout = 3027, kClose = 16;
constexpr int kWidth = 800, kHeight = 600, kBand = 30;

GtkWidget* frame;
GtkWidget* surface;
GtkWidget* socket_;
Window plug = 0;
bool answered = false;
bool keepOut = false;

Display* Dpy() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }
Window FrameId() { return GDK_WINDOW_XID(gtk_widget_get_window(frame)); }
Atom AtomOf(const char* name) { return XInternAtom(Dpy(), name, False); }

void SendClient(Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = to;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  long l[5] = {l0, l1, l2, l3, l4};
  std::memcpy(e.xclient.data.l, l, sizeof l);
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  XSendEvent(Dpy(), to, False, NoEventMask, &e);
  XSync(Dpy(), False);
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
}

void PlaceSocket(bool whole) {
  gtk_layout_move(GTK_LAYOUT(surface), socket_, 0, whole ? 0 : kBand);
  gtk_widget_set_size_request(socket_, kWidth, whole ? kHeight : kHeight - kBand);
}

// Sends and waits for the answer (as SendMessageW does); the milliseconds it took, -1 for none.
long SendAndWait(long message, long wParam, Window sender) {
  answered = false;
  auto start = std::chrono::steady_clock::now();
  SendClient(plug, AtomOf("_VORLUND_MESSAGE"), message, wParam, 0, static_cast<long>(sender),
             static_cast<long>(FrameId()));
  while (!answered && std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
    g_main_context_iteration(nullptr, FALSE);
  if (!answered) return -1;
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start).count());
}

int answers = 0;

GdkFilterReturn OnFrameEvent(GdkXEvent* raw, GdkEvent*, gpointer) {
  auto* xe = static_cast<XEvent*>(raw);
  if (xe->type != ClientMessage) return GDK_FILTER_CONTINUE;
  const long* l = xe->xclient.data.l;
  if (xe->xclient.message_type == AtomOf("_VORLUND_REPLY")) {
    answered = true;
    ++answers;
    return GDK_FILTER_REMOVE;
  }
  if (xe->xclient.message_type != AtomOf("_VORLUND_MESSAGE") || l[0] != kReady) return GDK_FILTER_CONTINUE;
  plug = static_cast<Window>(l[1]);
  PlaceSocket(false);
  if (!keepOut) gtk_socket_add_id(GTK_SOCKET(socket_), plug);
  std::printf("ready %lu\n", plug);
  std::fflush(stdout);
  if (l[4]) SendClient(static_cast<Window>(l[4]), AtomOf("_VORLUND_REPLY"), l[0], 0, 0, 0, 0);
  return GDK_FILTER_REMOVE;
}

// Where the plug lies in the frame, whether it is shown, and whether the frame holds it.
void Where() {
  XWindowAttributes a{};
  int x = 0, y = 0;
  Window child = 0;
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  bool ok = plug && XGetWindowAttributes(Dpy(), plug, &a) &&
            XTranslateCoordinates(Dpy(), plug, FrameId(), 0, 0, &x, &y, &child);
  bool inside = false;
  for (Window w = plug; ok && w && !inside;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(Dpy(), w, &root, &parent, &children, &n)) break;
    if (children) XFree(children);
    inside = parent == FrameId();
    w = parent == root ? 0 : parent;
  }
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  if (!ok) std::printf("where none\n");
  else std::printf("where %d %d %d %d %d %d\n", x, y, a.width, a.height, a.map_state == IsViewable, inside);
}

gboolean OnCommand(GIOChannel* in, GIOCondition, gpointer) {
  gchar* line = nullptr;
  if (g_io_channel_read_line(in, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    gtk_main_quit();
    return FALSE;
  }
  long n = 0;
  if (std::sscanf(line, "layout %ld", &n) == 1) {
    PlaceSocket(n != 0);
    std::printf("laid %ld %ld\n", n, SendAndWait(kLayout, n, FrameId()));
  } else if (std::sscanf(line, "spoof %ld", &n) == 1) {
    // A layout that claims another sender than the frame.
    std::printf("spoofed %ld %ld\n", n, SendAndWait(kLayout, n, FrameId() + 1));
  } else if (std::strncmp(line, "refresh", 7) == 0) {
    SendClient(plug, AtomOf("_VORLUND_MESSAGE"), kRefresh, 0, 0, static_cast<long>(FrameId()), 0);
    std::printf("refreshed\n");
  } else if (std::strncmp(line, "hide", 4) == 0) {
    XUnmapWindow(Dpy(), plug);
    XSync(Dpy(), False);
    std::printf("hidden\n");
  } else if (std::strncmp(line, "where", 5) == 0) {
    Where();
  } else if (std::strncmp(line, "close", 5) == 0) {
    std::printf("closed %ld\n", SendAndWait(kClose, 0, FrameId()));
  }
  std::fflush(stdout);
  g_free(line);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  keepOut = argc > 1 && std::strcmp(argv[1], "--keep-out") == 0;
  if (argc == 4 && std::strcmp(argv[1], "--announce") == 0) {
    // The answer comes to a window of our own, as it does to a host's plug.
    frame = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_realize(frame);
    gdk_window_add_filter(gtk_widget_get_window(frame), &OnFrameEvent, nullptr);
    plug = std::strtoul(argv[2], nullptr, 10);
    long took = SendAndWait(kReady, static_cast<long>(std::strtoul(argv[3], nullptr, 10)), FrameId());
    std::printf(took >= 0 ? "answered\n" : "unanswered\n");
    return 0;
  }
  if (argc >= 5 && std::strcmp(argv[1], "--junk") == 0) {
    frame = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_realize(frame);
    gdk_window_add_filter(gtk_widget_get_window(frame), &OnFrameEvent, nullptr);
    const Window to = std::strtoul(argv[2], nullptr, 10);
    const long sender = static_cast<long>(std::strtoul(argv[3], nullptr, 10));
    // Values that crash whoever reads them as an address.
    const long junk = static_cast<long>(0x4141414141414141ULL);
    for (int i = 4; i < argc; ++i)
      SendClient(to, AtomOf("_VORLUND_MESSAGE"), std::strtol(argv[i], nullptr, 0), junk, junk + 8, sender,
                 static_cast<long>(FrameId()));
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      g_usleep(10000);
    }
    std::printf("answers %d\n", answers);
    return 0;
  }
  frame = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(frame), "game frame");
  gtk_window_set_decorated(GTK_WINDOW(frame), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(frame), kWidth, kHeight);
  gtk_window_move(GTK_WINDOW(frame), 0, 0);
  surface = gtk_layout_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(frame), surface);
  socket_ = gtk_socket_new();
  gtk_layout_put(GTK_LAYOUT(surface), socket_, 0, kBand);
  gtk_widget_set_size_request(socket_, kWidth, kHeight - kBand);
  g_signal_connect(frame, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(frame);
  gdk_window_add_filter(gtk_widget_get_window(frame), &OnFrameEvent, nullptr);
  GIOChannel* in = g_io_channel_unix_new(0);
  g_io_add_watch(in, GIOCondition(G_IO_IN | G_IO_HUP), &OnCommand, nullptr);
  std::printf("frame %lu\ndesktop %lu\n", FrameId(), GDK_WINDOW_XID(gdk_get_default_root_window()));
  std::fflush(stdout);
  gtk_main();
  return 0;
}
