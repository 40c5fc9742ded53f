// Linux: child controls made from dialog templates; push buttons behave as the system's do.
#include "ui/controls_linux.h"

#include <gtk/gtk.h>

#include "ui/button.h"
#include "ui/wnd_native.h"

namespace ui {

namespace {

// Turns GTK events on template controls into window messages and gives push buttons their
// behaviour. CreateControl makes the widget, stores its id, style and class procedure on it and
// connects the signals. Pointer handlers update pointerInside and pass button and move messages to
// DeliverQueued, where filters see them before the window does; drawing goes straight to the
// window procedure. ButtonClassProc combines pressed with pointerInside to choose the pushed-in
// state and to decide whether a release is a click, which Notify reports to the owner.
void Notify(CWnd& button, unsigned code) {
  if (CWnd* owner = button.GetOwner())
    owner->Send(kWmCommand, static_cast<std::uintptr_t>(MakeLParam(button.GetDlgCtrlID(), static_cast<int>(code))),
                reinterpret_cast<std::intptr_t>(button.GetSafeHwnd()));
}

// The button class: pushing in on press, a click on release inside, owner drawing on paint.
std::intptr_t ButtonClassProc(CWnd& button, Message& m) {
  WndNative& n = button.Native();
  // The low four bits of a button style hold its type; the mask keeps other style flags out of the
  // comparison.
  bool ownerDraw = (n.style & 0xF) == kBsOwnerDraw;
  switch (m.message) {
    case kWmLButtonDblClk:
      if (ownerDraw) {
        Notify(button, kBnDoubleClicked);
        return 0;
      }
      [[fallthrough]];
    case kWmLButtonDown:
      n.pressed = true;
      button.Invalidate();
      return 0;
    case kWmLButtonUp:
      // A release without a press on this button is no click.
      if (!n.pressed) return 0;
      n.pressed = false;
      button.Invalidate();
      // Notifying comes last, after pressed is cleared, because the owner's handler may run for
      // long or close the dialog. A release outside only lets the button up.
      if (n.pointerInside) Notify(button, kBnClicked);
      return 0;
    case kWmPaint: {
      auto* cr = reinterpret_cast<cairo_t*>(m.wParam);
      CWnd* owner = button.GetOwner();
      if (!ownerDraw || !owner) return 0;
      // The colour request goes first because CTouchButton composes its looks during it, so the
      // draw request that follows finds them ready.
      owner->Send(kWmCtlColorBtn, m.wParam, reinterpret_cast<std::intptr_t>(button.GetSafeHwnd()));
      // Dragging out of a held button shows it released; dragging back in pushes it in again,
      // since pressed stays true.
      DrawItemInfo info{button.GetSafeHwnd(), cr, n.pressed && n.pointerInside ? kOdsSelected : 0u,
                        button.GetClientRect()};
      owner->Send(kWmDrawItem, static_cast<std::uintptr_t>(button.GetDlgCtrlID()),
                  reinterpret_cast<std::intptr_t>(&info));
      return 0;
    }
    default:
      return 0;
  }
}

gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer) {
  CWnd* wnd = CWnd::FromHandle(widget);
  if (!wnd) return FALSE;
  Message erase{kWmEraseBkgnd, reinterpret_cast<std::uintptr_t>(cr), 0, 0};
  wnd->WindowProc(erase);
  Message paint{kWmPaint, reinterpret_cast<std::uintptr_t>(cr), 0, 0};
  wnd->WindowProc(paint);
  return FALSE;
}

gboolean OnButton(GtkWidget* widget, GdkEventButton* e, gpointer) {
  CWnd* wnd = CWnd::FromHandle(widget);
  if (!wnd || e->button != 1) return TRUE;
  // Updated before delivery, because the release is judged by it. GTK keeps sending events to the
  // pressed widget outside its area: on a button 80 wide, a release at x = 90 is not a click.
  wnd->Native().pointerInside = wnd->GetClientRect().Contains(CPoint{int(e->x), int(e->y)});
  unsigned message = e->type == GDK_BUTTON_RELEASE ? kWmLButtonUp
                     : e->type == GDK_2BUTTON_PRESS ? kWmLButtonDblClk
                     : e->type == GDK_BUTTON_PRESS  ? kWmLButtonDown
                                                    : 0;
  if (message) DeliverQueued(widget, message, 1, MakeLParam(int(e->x), int(e->y)));
  return TRUE;
}

gboolean OnMotion(GtkWidget* widget, GdkEventMotion* e, gpointer) {
  CWnd* wnd = CWnd::FromHandle(widget);
  if (!wnd) return TRUE;
  bool inside = wnd->GetClientRect().Contains(CPoint{int(e->x), int(e->y)});
  // The old value must be compared before it is overwritten; a held button needs repainting only
  // when the pointer crosses its edge.
  if (inside != wnd->Native().pointerInside && wnd->Native().pressed) wnd->Invalidate();
  wnd->Native().pointerInside = inside;
  PointerMoved(*wnd);
  DeliverQueued(widget, kWmMouseMove, 0, MakeLParam(int(e->x), int(e->y)));
  return TRUE;
}

gboolean OnCrossing(GtkWidget* widget, GdkEventCrossing* e, gpointer) {
  CWnd* wnd = CWnd::FromHandle(widget);
  // Crossings caused by a grab starting or ending are not pointer moves and must not change the
  // hover state.
  if (!wnd || e->mode != GDK_CROSSING_NORMAL) return FALSE;
  if (e->type == GDK_ENTER_NOTIFY) {
    wnd->Native().pointerInside = true;
    wnd->Send(kWmSetCursor, reinterpret_cast<std::uintptr_t>(widget), MakeLParam(int(kHtClient), int(kWmMouseMove)));
    // The first move inside starts the tracking, as a real pointer move would.
    DeliverQueued(widget, kWmMouseMove, 0, MakeLParam(int(e->x), int(e->y)));
  } else {
    wnd->Native().pointerInside = false;
    if (wnd->Native().pressed) wnd->Invalidate();
    PointerLeft(*wnd);
  }
  return FALSE;
}

}  // namespace

void DeliverQueued(WindowHandle widget, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  QueuedMessage q{widget, message, wParam, lParam};
  if (CWnd::WalkPreTranslateMessage(q)) return;
  // The target is looked up after the filters, from `q`, because they may change the message or
  // its window, or destroy the window.
  CWnd* wnd = CWnd::FromHandle(q.window);
  if (!wnd) return;
  Message m{q.message, q.wParam, q.lParam, 0};
  wnd->WindowProc(m);
}

WindowHandle SurfaceOf(WindowHandle window) {
  auto* w = static_cast<GtkWidget*>(window);
  if (!w || GTK_IS_LAYOUT(w)) return w;
  GtkWidget* child = GTK_IS_BIN(w) ? gtk_bin_get_child(GTK_BIN(w)) : nullptr;
  return child && GTK_IS_LAYOUT(child) ? child : nullptr;
}

WindowHandle CreateControl(WindowHandle surface, const DialogControl& control, const CRect& pixels) {
  GtkWidget* widget = gtk_drawing_area_new();
  // A drawing area does not ask for pointer events by itself; without these masks the handlers
  // below would not be called.
  gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                    GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK |
                                    GDK_LEAVE_NOTIFY_MASK);
  // CDialog::GetDlgItem finds the control by this value.
  g_object_set_data(G_OBJECT(widget), "vorlund.id", GINT_TO_POINTER(control.id));
  g_object_set_data(G_OBJECT(widget), "vorlund.style", GSIZE_TO_POINTER(control.style));
  if (control.className == L"BUTTON")
    g_object_set_data(G_OBJECT(widget), "vorlund.class-proc", reinterpret_cast<gpointer>(&ButtonClassProc));
  // A drawing area has no useful size of its own, and the layout gives its children the size they
  // request.
  gtk_widget_set_size_request(widget, pixels.Width(), pixels.Height());
  gtk_layout_put(GTK_LAYOUT(surface), widget, pixels.left, pixels.top);
  // The handlers get no object pointer and look up the CWnd at each event, so the widget can exist
  // before a control is bound to it.
  g_signal_connect(widget, "draw", G_CALLBACK(&OnDraw), nullptr);
  g_signal_connect(widget, "button-press-event", G_CALLBACK(&OnButton), nullptr);
  g_signal_connect(widget, "button-release-event", G_CALLBACK(&OnButton), nullptr);
  g_signal_connect(widget, "motion-notify-event", G_CALLBACK(&OnMotion), nullptr);
  g_signal_connect(widget, "enter-notify-event", G_CALLBACK(&OnCrossing), nullptr);
  g_signal_connect(widget, "leave-notify-event", G_CALLBACK(&OnCrossing), nullptr);
  gtk_widget_show(widget);
  return widget;
}

}  // namespace ui
