// The window object on Linux: GTK widgets whose events become messages for the message map.
#include "ui/wnd.h"

#include <gtk/gtk.h>

#include "ui/wnd_native.h"

namespace ui {

namespace {

// Makes a GtkWidget act as a message-driven window. The widget carries a pointer back to its
// object, which FromHandle reads. Timers, posted messages and hover waits are main-loop sources
// that build a Message and pass it to WindowProc; what the map leaves unhandled goes to the class
// procedure that AdoptControlDefaults took from the widget. Style bits, opacity and tracking state
// live in WndNative, while a toplevel's position and size are kept as data on the widget. Sources
// that hold the object's address must be removed before the object goes.
const char kObjectKey[] = "vorlund.wnd";

GtkWidget* W(WindowHandle h) { return static_cast<GtkWidget*>(h); }

using ClassProc = std::intptr_t (*)(CWnd&, Message&);

struct TimerTicket {
  CWnd* wnd;
  unsigned id;
};

gboolean OnTimerTick(gpointer data) {
  auto* ticket = static_cast<TimerTicket*>(data);
  Message m{kWmTimer, ticket->id, 0, 0};
  ticket->wnd->WindowProc(m);
  // The timer repeats until its source is removed. A handler may do that from inside the tick,
  // since GLib ignores the answer of a source already destroyed.
  return G_SOURCE_CONTINUE;
}

gboolean OnHoverDue(gpointer data) {
  auto* wnd = static_cast<CWnd*>(data);
  WndNative& n = wnd->Native();
  // Forgotten before the handler runs: this source ends on return, and a handler that calls
  // TrackMouseEvent stores the id of a new one here.
  n.hoverSource = 0;
  if (!(n.trackFlags & kTmeHover)) return G_SOURCE_REMOVE;
  // A request yields one hover message; clearing the flag first lets the handler ask for another.
  n.trackFlags &= ~kTmeHover;
  Message m{kWmMouseHover, 0, 0, 0};
  wnd->WindowProc(m);
  return G_SOURCE_REMOVE;
}

void StopHover(WndNative& n) {
  if (n.hoverSource) g_source_remove(n.hoverSource);
  n.hoverSource = 0;
}

}  // namespace

CWnd::~CWnd() {
  // Timer tickets and the hover source hold this object's address, so they are removed before it
  // is freed.
  for (auto& [id, source] : native_->timers) g_source_remove(source);
  native_->timers.clear();
  StopHover(*native_);
  Detach();
}

CWnd* CWnd::FromHandle(WindowHandle handle) {
  return handle ? static_cast<CWnd*>(g_object_get_data(G_OBJECT(handle), kObjectKey)) : nullptr;
}

namespace {
// The widget went away with its toplevel: the object lets go of it.
void OnWidgetDestroyed(GtkWidget*, gpointer data) { static_cast<CWnd*>(data)->Detach(); }
}  // namespace

void CWnd::Attach(WindowHandle handle) {
  handle_ = handle;
  g_object_set_data(G_OBJECT(handle), kObjectKey, this);
  g_signal_connect(handle, "destroy", G_CALLBACK(&OnWidgetDestroyed), this);
}

void CWnd::Detach() {
  if (!handle_) return;
  // Disconnects every handler that was connected with this object as its data, not just the
  // destroy handler from Attach.
  g_signal_handlers_disconnect_by_data(handle_, this);
  g_object_set_data(G_OBJECT(handle_), kObjectKey, nullptr);
  handle_ = nullptr;
}

void CWnd::AdoptControlDefaults(WindowHandle control) {
  // A key that was not set on the control reads as null, which leaves DefaultProc answering 0 and
  // the style without bits.
  native_->defaultProc = g_object_get_data(G_OBJECT(control), "vorlund.class-proc");
  native_->style = static_cast<unsigned long>(
      GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(control), "vorlund.style")));
}

bool CWnd::WalkPreTranslateMessage(QueuedMessage& msg) {
  for (CWnd* wnd = FromHandle(msg.window); wnd;) {
    if (wnd->PreTranslateMessage(msg)) return true;
    // Only a window with a control id passes the message on to its owner; an id of 0 ends the
    // climb, even when owner_ is set.
    wnd = wnd->controlId_ ? wnd->owner_ : nullptr;
  }
  return false;
}

std::intptr_t CWnd::DefaultProc(Message& m) {
  auto proc = reinterpret_cast<ClassProc>(native_->defaultProc);
  return proc ? proc(*this, m) : 0;
}

std::intptr_t CWnd::Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  // A direct call into WindowProc on the caller's stack: the answer is ready on return, and no
  // widget needs to be attached.
  Message m{message, wParam, lParam, 0};
  return WindowProc(m);
}

namespace {

struct PostedMessage {
  // Weak, so that a waiting message does not keep the widget alive and finds null once it is
  // finalized.
  GWeakRef widget;
  Message m;
};

// On the main loop: delivered when the window still exists, through pre-translation.
gboolean DeliverPosted(gpointer data) {
  auto* posted = static_cast<PostedMessage*>(data);
  // This takes a strong reference, which keeps the widget valid even if a handler below destroys
  // it; the unref at the end balances it.
  gpointer widget = g_weak_ref_get(&posted->widget);
  if (widget) {
    QueuedMessage q{widget, posted->m.message, posted->m.wParam, posted->m.lParam};
    if (!CWnd::WalkPreTranslateMessage(q)) {
      // Looked up only now, because pre-translation may have changed the target or detached its
      // object. Without an object the message is dropped.
      if (CWnd* wnd = CWnd::FromHandle(q.window)) {
        Message m{q.message, q.wParam, q.lParam, 0};
        wnd->WindowProc(m);
      }
    }
    g_object_unref(widget);
  }
  g_weak_ref_clear(&posted->widget);
  delete posted;
  return G_SOURCE_REMOVE;
}

}  // namespace

bool CWnd::Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (!handle_) return false;
  auto* posted = new PostedMessage{{}, Message{message, wParam, lParam, 0}};
  // Set up in place on the heap: GObject tracks the address of a weak reference, so it must not be
  // moved or copied afterwards.
  g_weak_ref_init(&posted->widget, handle_);
  // Idle priority puts delivery behind pending events and due timers of default priority.
  g_idle_add(&DeliverPosted, posted);
  return true;
}

// Toplevels keep their screen rectangle in the widget ("vorlund.x/y") and their size as the
// size request of the window; children are placed in their dialog's GtkLayout.
bool CWnd::SetWindowPos(int x, int y, int cx, int cy, unsigned flags) {
  GtkWidget* w = W(handle_);
  if (!w) return false;
  if (GTK_IS_WINDOW(w)) {
    if (!(flags & kSwpNoMove)) gtk_window_move(GTK_WINDOW(w), x, y);
    if (!(flags & kSwpNoSize)) {
      // GTK accepts no size below 1, yet the recorded size keeps what was asked: with cx and cy of
      // 0 the window is resized to 1 by 1 and GetClientRect reports 0 by 0.
      gtk_window_resize(GTK_WINDOW(w), cx > 0 ? cx : 1, cy > 0 ? cy : 1);
      GtkWidget* surface = gtk_bin_get_child(GTK_BIN(w));
      if (surface) gtk_widget_set_size_request(surface, cx, cy);
      g_object_set_data(G_OBJECT(w), "vorlund.w", GINT_TO_POINTER(cx));
      g_object_set_data(G_OBJECT(w), "vorlund.h", GINT_TO_POINTER(cy));
    }
    if (!(flags & kSwpNoMove)) {
      g_object_set_data(G_OBJECT(w), "vorlund.x", GINT_TO_POINTER(x));
      g_object_set_data(G_OBJECT(w), "vorlund.y", GINT_TO_POINTER(y));
    }
    return true;
  }
  GtkWidget* layout = gtk_widget_get_parent(w);
  // A child whose parent is not a GtkLayout keeps its place; its size is still applied below.
  if (!(flags & kSwpNoMove) && layout && GTK_IS_LAYOUT(layout)) gtk_layout_move(GTK_LAYOUT(layout), w, x, y);
  if (!(flags & kSwpNoSize)) gtk_widget_set_size_request(w, cx, cy);
  gtk_widget_queue_draw(w);
  return true;
}

void CWnd::ShowWindow(int command) {
  GtkWidget* w = W(handle_);
  if (!w) return;
  if (command == kSwHide) {
    gtk_widget_hide(w);
  } else if (command == kSwMinimize && GTK_IS_WINDOW(w)) {
    gtk_window_iconify(GTK_WINDOW(w));
  } else {
    // Every other command ends here, so showing a toplevel also restores it from the minimized
    // state, and a child told to minimize is shown.
    gtk_widget_show(w);
    if (GTK_IS_WINDOW(w)) gtk_window_deiconify(GTK_WINDOW(w));
  }
}

bool CWnd::IsWindowVisible() const { return handle_ && gtk_widget_get_visible(W(handle_)); }

CRect CWnd::GetClientRect() const {
  GtkWidget* w = W(handle_);
  if (!w) return CRect();
  // A toplevel answers with its recorded size rather than its allocation, and with 0 by 0 when
  // none was recorded.
  if (GTK_IS_WINDOW(w))
    return CRect{0, 0, GPOINTER_TO_INT(g_object_get_data(G_OBJECT(w), "vorlund.w")),
                 GPOINTER_TO_INT(g_object_get_data(G_OBJECT(w), "vorlund.h"))};
  int cx = 0, cy = 0;
  gtk_widget_get_size_request(w, &cx, &cy);
  return CRect{0, 0, cx, cy};
}

CRect CWnd::GetWindowRect() const {
  GtkWidget* w = W(handle_);
  if (!w) return CRect();
  CRect client = GetClientRect();
  if (GTK_IS_WINDOW(w)) {
    int x = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(w), "vorlund.x"));
    int y = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(w), "vorlund.y"));
    return CRect{x, y, x + client.right, y + client.bottom};
  }
  GtkWidget* top = gtk_widget_get_toplevel(w);
  CWnd* topWnd = FromHandle(top);
  CRect origin = topWnd ? topWnd->GetWindowRect() : CRect();
  int x = 0, y = 0;
  GtkWidget* layout = gtk_widget_get_parent(w);
  if (layout) gtk_container_child_get(GTK_CONTAINER(layout), w, "x", &x, "y", &y, nullptr);
  // A child at (10, 20) sized 80 by 24, in a toplevel at (100, 50), gives left 110, top 70, right
  // 190, bottom 94.
  return CRect{origin.left + x, origin.top + y, origin.left + x + client.right,
               origin.top + y + client.bottom};
}

CPoint CWnd::ScreenToClient(CPoint p) const {
  CRect r = GetWindowRect();
  // The client area starts at the window rectangle's corner here: for a window at (100, 50), the
  // screen point (130, 90) becomes (30, 40).
  return CPoint{p.x - r.left, p.y - r.top};
}

void CWnd::CenterWindow(const CWnd* over) {
  CRect me = GetWindowRect();
  CRect area;
  if (over && over->IsWindowVisible()) {
    area = over->GetWindowRect();
  } else {
    GdkRectangle work{};
    GdkMonitor* monitor = gdk_display_get_primary_monitor(gdk_display_get_default());
    // A display need not name a primary monitor, so the first one is used. With no monitor, the
    // area stays empty at the origin.
    if (!monitor) monitor = gdk_display_get_monitor(gdk_display_get_default(), 0);
    if (monitor) gdk_monitor_get_workarea(monitor, &work);
    area = CRect{work.x, work.y, work.x + work.width, work.y + work.height};
  }
  // Half the spare room goes on each side: a 400 by 300 window over a 1920 by 1080 area at the
  // origin lands at (760, 390). A larger window gets a negative offset and overhangs evenly.
  SetWindowPos(area.left + (area.Width() - me.Width()) / 2,
               area.top + (area.Height() - me.Height()) / 2, 0, 0, kSwpNoSize | kSwpNoZOrder);
}

void CWnd::Invalidate(bool) {
  if (handle_) gtk_widget_queue_draw(W(handle_));
}

void CWnd::InvalidateRect(const CRect& r, bool) {
  if (handle_) gtk_widget_queue_draw_area(W(handle_), r.left, r.top, r.Width(), r.Height());
}

// GTK paints invalid areas on its next frame; there is no synchronous paint to ask for.
void CWnd::UpdateWindow() {}

void CWnd::DestroyWindow() {
  GtkWidget* w = W(handle_);
  if (!w) return;
  for (auto& [id, source] : native_->timers) g_source_remove(source);
  native_->timers.clear();
  StopHover(*native_);
  // Detaching first disconnects the destroy handler and clears handle_, so the widget is destroyed
  // through the saved pointer and the object can be attached again.
  Detach();
  gtk_widget_destroy(w);
}

unsigned long CWnd::GetStyle() const { return native_->style; }
unsigned long CWnd::GetExStyle() const { return native_->exStyle; }

void CWnd::ModifyStyle(unsigned long remove, unsigned long add, unsigned) {
  // Removal comes first, so a bit named in both arguments ends up set: 0x5 with remove 0x1 and add
  // 0x3 gives 0x7.
  native_->style = (native_->style & ~remove) | add;
}

void CWnd::ModifyStyleEx(unsigned long remove, unsigned long add, unsigned) {
  native_->exStyle = (native_->exStyle & ~remove) | add;
}

// Opacity takes effect only once the window is realized; the dialog applies it then as well.
void CWnd::SetLayeredAlpha(unsigned char alpha) {
  native_->alpha = alpha;
  GtkWidget* w = W(handle_);
  // Without the layered bit the value is only remembered. GTK wants 0 to 1, so 255 is opaque and
  // 51 becomes 0.2.
  if (w && (native_->exStyle & kWsExLayered) && gtk_widget_get_realized(w))
    gtk_widget_set_opacity(w, alpha / 255.0);
}

unsigned CWnd::SetTimer(unsigned id, unsigned ms) {
  // An id names one timer, so setting it again replaces the old period.
  KillTimer(id);
  auto* ticket = new TimerTicket{this, id};
  // The source owns the ticket: GLib calls the deleter when the source is removed, whichever
  // method removes it.
  native_->timers[id] = g_timeout_add_full(G_PRIORITY_DEFAULT, ms, &OnTimerTick, ticket,
                                           [](gpointer p) { delete static_cast<TimerTicket*>(p); });
  return id;
}

bool CWnd::KillTimer(unsigned id) {
  auto it = native_->timers.find(id);
  if (it == native_->timers.end()) return false;
  g_source_remove(it->second);
  native_->timers.erase(it);
  return true;
}

bool CWnd::TrackMouseEvent(unsigned flags, unsigned hoverMs) {
  if (!handle_) return false;
  // Requests add up: asking for a hover does not cancel a leave that is still wanted.
  native_->trackFlags |= flags & (kTmeHover | kTmeLeave);
  native_->hoverMs = hoverMs;
  StopHover(*native_);
  if (flags & kTmeHover) native_->hoverSource = g_timeout_add(hoverMs, &OnHoverDue, this);
  return true;
}

void CWnd::SetHandCursor() {
  GdkWindow* window = handle_ ? gtk_widget_get_window(W(handle_)) : nullptr;
  if (!window) return;
  GdkCursor* hand = gdk_cursor_new_from_name(gdk_window_get_display(window), "pointer");
  gdk_window_set_cursor(window, hand);
  // The GDK window holds its own reference, so ours is released. A null cursor makes the window
  // use its parent's.
  if (hand) g_object_unref(hand);
}

// Pointer events of every widget the class library makes: moves restart a pending hover,
// leaving ends the tracking.
void PointerMoved(CWnd& wnd) {
  WndNative& n = wnd.Native();
  // Each move starts the full wait again: with hoverMs 400 and a move at 300 ms, the hover falls
  // due at 700 ms. Once it has fired there is nothing to restart.
  if ((n.trackFlags & kTmeHover) && n.hoverSource) {
    g_source_remove(n.hoverSource);
    n.hoverSource = g_timeout_add(n.hoverMs, &OnHoverDue, &wnd);
  }
}

void PointerLeft(CWnd& wnd) {
  WndNative& n = wnd.Native();
  StopHover(n);
  bool wanted = n.trackFlags & kTmeLeave;
  // Cleared before the message is sent, so that a handler can start new tracking without losing it
  // here.
  n.trackFlags = 0;
  if (wanted) {
    Message m{kWmMouseLeave, 0, 0, 0};
    wnd.WindowProc(m);
  }
}

}  // namespace ui
