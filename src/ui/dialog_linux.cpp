// Dialogs on Linux: templates from the resource script, sized with the shell font's base units.
#include "ui/dialog.h"

#include <gtk/gtk.h>

#include "platform/resources.h"
#include "ui/button.h"
#include "ui/controls_linux.h"
#include "ui/dialog_template.h"
#include "ui/win_app.h"
#include "ui/wnd_native.h"

namespace ui {

namespace {

GtkWidget* W(WindowHandle h) { return static_cast<GtkWidget*>(h); }

const std::string& TemplateScript() {
  static const std::string script = [] {
    std::vector<unsigned char> bytes;
    resources::LoadData(L"DIALOG", 0, bytes);
    return std::string(bytes.begin(), bytes.end());
  }();
  return script;
}

// The base units of the dialog font: average width of the Latin letters and the line height.
void BaseUnits(const DialogTemplate& t, int& baseX, int& baseY) {
  PangoFontMap* fonts = pango_cairo_font_map_get_default();
  PangoContext* context = pango_font_map_create_context(fonts);
  pango_cairo_context_set_resolution(context, 96);
  std::string family = t.fontFace == L"MS Shell Dlg" || t.fontFace.empty() ? "Tahoma, Sans" : "Sans";
  PangoFontDescription* font = pango_font_description_from_string(family.c_str());
  pango_font_description_set_size(font, (t.fontPoints > 0 ? t.fontPoints : 8) * PANGO_SCALE);
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", -1);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  baseX = (width / 26 + 1) / 2;
  baseY = height;
  g_object_unref(layout);
  pango_font_description_free(font);
  g_object_unref(context);
}

unsigned VirtualKey(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Return: case GDK_KEY_KP_Enter: return kVkReturn;
    case GDK_KEY_Escape: return kVkEscape;
    case GDK_KEY_ISO_Left_Tab: return kVkTab;
    case GDK_KEY_F5: return kVkF5;
    default: break;
  }
  guint32 c = gdk_keyval_to_unicode(gdk_keyval_to_upper(keyval));
  return c < 0x80 ? c : 0;
}

// The dialog class: no frame, so the whole window is client area; the system's close becomes a
// close request, which asks for Cancel; the background is the brush the dialog gives for itself.
std::intptr_t DialogClassProc(CWnd& dialog, Message& m) {
  if (m.message == kWmNcHitTest) return kHtClient;
  if (m.message == kWmSysCommand && (m.wParam & 0xFFF0) == kScClose) dialog.Send(kWmClose);
  if (m.message == kWmClose) dialog.Send(kWmCommand, kIdCancel, 0);
  if (m.message == kWmEraseBkgnd) {
    auto* brush = reinterpret_cast<cairo_pattern_t*>(
        dialog.Send(kWmCtlColorDlg, m.wParam, reinterpret_cast<std::intptr_t>(dialog.GetSafeHwnd())));
    if (!brush) return 0;
    auto* cr = reinterpret_cast<cairo_t*>(m.wParam);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source(cr, brush);
    cairo_paint(cr);
    cairo_restore(cr);
    return 1;
  }
  return 0;
}

gboolean OnSurfaceDraw(GtkWidget* surface, cairo_t* cr, gpointer data) {
  if (!gtk_cairo_should_draw_window(cr, gtk_layout_get_bin_window(GTK_LAYOUT(surface)))) return FALSE;
  auto* dialog = static_cast<CWnd*>(data);
  if (!dialog->GetSafeHwnd()) return FALSE;
  Message erase{kWmEraseBkgnd, reinterpret_cast<std::uintptr_t>(cr), 0, 0};
  dialog->WindowProc(erase);
  Message paint{kWmPaint, reinterpret_cast<std::uintptr_t>(cr), 0, 0};
  dialog->WindowProc(paint);
  return FALSE;
}

gboolean OnSurfaceButton(GtkWidget*, GdkEventButton* e, gpointer data) {
  auto* dialog = static_cast<CWnd*>(data);
  if (!dialog->GetSafeHwnd() || e->button != 1) return FALSE;
  WindowHandle window = dialog->GetSafeHwnd();
  if (e->type == GDK_BUTTON_PRESS) {
    Message hit{kWmNcHitTest, 0, MakeLParam(int(e->x_root), int(e->y_root)), 0};
    GtkWidget* top = gtk_widget_get_toplevel(W(window));
    if (dialog->WindowProc(hit) == kHtCaption && GTK_IS_WINDOW(top)) {
      gtk_window_begin_move_drag(GTK_WINDOW(top), 1, int(e->x_root), int(e->y_root), e->time);
      return TRUE;
    }
  }
  unsigned message = e->type == GDK_BUTTON_RELEASE ? kWmLButtonUp
                     : e->type == GDK_2BUTTON_PRESS ? kWmLButtonDblClk
                                                    : kWmLButtonDown;
  DeliverQueued(window, message, 1, MakeLParam(int(e->x), int(e->y)));
  return TRUE;
}

gboolean OnSurfaceMotion(GtkWidget*, GdkEventMotion* e, gpointer data) {
  auto* dialog = static_cast<CWnd*>(data);
  if (dialog->GetSafeHwnd()) DeliverQueued(dialog->GetSafeHwnd(), kWmMouseMove, 0, MakeLParam(int(e->x), int(e->y)));
  return FALSE;
}

// The nearest widget above `widget` that is a dialog living inside the window, else the window.
GtkWidget* InnermostDialogOf(GtkWidget* widget, GtkWidget* window) {
  for (GtkWidget* w = widget; w && w != window; w = gtk_widget_get_parent(w))
    if (g_object_get_data(G_OBJECT(w), kInsideDialogKey) && CWnd::FromHandle(w)) return w;
  return window;
}

// Alt+F4 is the system's close, as on Windows.
gboolean OnKey(GtkWidget* window, GdkEventKey* e, gpointer) {
  CWnd* wnd = CWnd::FromHandle(window);
  if (e->keyval == GDK_KEY_F4 && (e->state & GDK_MOD1_MASK)) {
    if (wnd) wnd->Send(kWmSysCommand, kScClose, 0);
    return TRUE;
  }
  unsigned vk = VirtualKey(e->keyval);
  // A focused widget that is not one of ours (a web page) gets the keys that pre-translation
  // leaves alone, as a hosted control gets them after the dialog's message loop. The dialog that
  // holds it pre-translates them: the window's own, or one that lives inside the window.
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  if (focus && !CWnd::FromHandle(focus)) {
    QueuedMessage q{InnermostDialogOf(focus, window), kWmKeyDown, vk, 0};
    return vk && CWnd::WalkPreTranslateMessage(q);
  }
  if (vk) DeliverQueued(window, kWmKeyDown, vk, 0);
  return TRUE;
}

gboolean OnDelete(GtkWidget* window, GdkEvent*, gpointer) {
  if (CWnd* wnd = CWnd::FromHandle(window)) wnd->Send(kWmSysCommand, kScClose, 0);
  return TRUE;
}

gboolean OnConfigure(GtkWidget* window, GdkEventConfigure* e, gpointer) {
  bool moved = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(window), "vorlund.x")) != e->x ||
               GPOINTER_TO_INT(g_object_get_data(G_OBJECT(window), "vorlund.y")) != e->y;
  g_object_set_data(G_OBJECT(window), "vorlund.x", GINT_TO_POINTER(e->x));
  g_object_set_data(G_OBJECT(window), "vorlund.y", GINT_TO_POINTER(e->y));
  CWnd* wnd = CWnd::FromHandle(window);
  if (moved && wnd) wnd->Send(kWmWindowPosChanged);
  return FALSE;
}

// Minimised and shown again (from the task bar, or first mapped): kWmSize with wParam 1 or 0, as
// Windows reports SIZE_MINIMIZED and SIZE_RESTORED.
gboolean OnWindowState(GtkWidget* window, GdkEventWindowState* e, gpointer) {
  const auto hidden = GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_WITHDRAWN;
  if (!(e->changed_mask & hidden)) return FALSE;
  CWnd* wnd = CWnd::FromHandle(window);
  if (!wnd) return FALSE;
  CRect client = wnd->GetClientRect();
  if (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED)
    wnd->Send(kWmSize, 1, MakeLParam(0, 0));
  else if (!(e->new_window_state & GDK_WINDOW_STATE_WITHDRAWN))
    wnd->Send(kWmSize, 0, MakeLParam(client.Width(), client.Height()));
  return FALSE;
}

void OnRealize(GtkWidget* window, gpointer) {
  CWnd* wnd = CWnd::FromHandle(window);
  if (wnd && (wnd->GetExStyle() & kWsExLayered)) gtk_widget_set_opacity(window, wnd->Native().alpha / 255.0);
}

}  // namespace

bool CDialog::CreateNative(bool modal) {
  if (!gdk_display_get_default()) return false;  // no display to show a window on
  modal_ = modal;
  owner_ = parent_ ? parent_ : (CWinAppEx::Current() ? CWinAppEx::Current()->GetMainWnd() : nullptr);
  if (owner_ == this) owner_ = nullptr;  // the main window itself has no owner
  DialogTemplate t;
  if (!ParseDialogTemplate(TemplateScript(), templateId_, t)) return false;
  int baseX = 0, baseY = 0;
  BaseUnits(t, baseX, baseY);
  CRect size = DialogUnitsToPixels(t.units, baseX, baseY);

  // Inside the parent: a box with a window of its own in the parent's surface, which GDK clips
  // to its shape and draws with the parent's window.
  auto* parentSurface = static_cast<GtkWidget*>(inside_ && owner_ ? SurfaceOf(owner_->GetSafeHwnd()) : nullptr);
  if (inside_ && !parentSurface) return false;
  GtkWidget* window = inside_ ? gtk_event_box_new() : gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!inside_) {
    if (auto* own = static_cast<GtkWidget*>(NewTopLevel())) {
      gtk_widget_destroy(window);
      window = own;
    }
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    if (dialogOfOwner && owner_) gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  }
  gtk_widget_set_app_paintable(window, TRUE);
  if (inside_) {
    g_object_set_data(G_OBJECT(window), kInsideDialogKey, GINT_TO_POINTER(1));
    gtk_layout_put(GTK_LAYOUT(parentSurface), window, insideAt_.x, insideAt_.y);
  } else if (owner_ && owner_->GetSafeHwnd()) {
    GtkWidget* ownerTop = gtk_widget_get_toplevel(W(owner_->GetSafeHwnd()));
    if (GTK_IS_WINDOW(ownerTop)) gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(ownerTop));
    // Owned windows go with their owner, as on Windows.
    gtk_window_set_destroy_with_parent(GTK_WINDOW(window), TRUE);
  }
  if (!modal && !inside_) {
    // A modal run blocks its owner only, as on Windows: a modeless window keeps its input in a
    // window group of its own, out of the reach of other windows' modal grabs.
    GtkWindowGroup* group = gtk_window_group_new();
    gtk_window_group_add_window(group, GTK_WINDOW(window));
    g_object_unref(group);
  }
  GtkWidget* surface = gtk_layout_new(nullptr, nullptr);
  gtk_widget_set_app_paintable(surface, TRUE);
  gtk_widget_add_events(surface, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
  gtk_container_add(GTK_CONTAINER(window), surface);
  for (const DialogControl& c : t.controls) CreateControl(surface, c, DialogUnitsToPixels(c.units, baseX, baseY));
  gtk_widget_show(surface);

  g_signal_connect(surface, "draw", G_CALLBACK(&OnSurfaceDraw), this);
  g_signal_connect(surface, "button-press-event", G_CALLBACK(&OnSurfaceButton), this);
  g_signal_connect(surface, "button-release-event", G_CALLBACK(&OnSurfaceButton), this);
  g_signal_connect(surface, "motion-notify-event", G_CALLBACK(&OnSurfaceMotion), this);
  g_signal_connect(window, "realize", G_CALLBACK(&OnRealize), nullptr);
  if (!inside_) {
    // The keys of a dialog inside come through its window's (see InnermostDialogOf).
    g_signal_connect(window, "key-press-event", G_CALLBACK(&OnKey), nullptr);
    g_signal_connect(window, "delete-event", G_CALLBACK(&OnDelete), nullptr);
    g_signal_connect(window, "configure-event", G_CALLBACK(&OnConfigure), nullptr);
    g_signal_connect(window, "window-state-event", G_CALLBACK(&OnWindowState), nullptr);
  }

  Attach(window);
  Native().defaultProc = reinterpret_cast<void*>(&DialogClassProc);
  Native().style = t.style;
  Native().exStyle = t.exStyle;
  // Placed relative to the owner's top-left corner, as the platform places dialogs; inside the
  // owner, where it was asked to be.
  CRect origin = owner_ && owner_->GetSafeHwnd() && !inside_ ? owner_->GetWindowRect() : CRect();
  if (inside_) origin = CRect{insideAt_.x, insideAt_.y, insideAt_.x, insideAt_.y};
  SetWindowPos(origin.left + size.left, origin.top + size.top, size.Width(), size.Height(), kSwpNoZOrder);
  HandleInitDialog();
  if (!modal && (GetStyle() & kWsVisible)) ShowWindow(kSwShow);
  return true;
}

bool CDialog::CreateInside(unsigned templateId, CWnd& parent, CPoint at) {
  inside_ = true;
  insideAt_ = at;
  return Create(templateId, &parent);
}
void CDialog::RunModalLoop() {
  auto* window = GTK_WINDOW(handle_);
  // Modal towards its owner only: the main window runs modally too but has no owner to block,
  // and marked modal, window managers would treat it as a dialog of nothing.
  gtk_window_set_modal(window, owner_ != nullptr);
  if (!ended_) {
    ShowWindow(kSwShow);
    gtk_window_present(window);
  }
  while (!ended_) gtk_main_iteration_do(TRUE);
  ShowWindow(kSwHide);
}

void CDialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  if (modal_) g_main_context_wakeup(nullptr);
  else ShowWindow(kSwHide);
}

bool CDialog::PreTranslateMessage(QueuedMessage& msg) {
  if (msg.message != kWmKeyDown) return false;
  if (msg.wParam == kVkReturn) Send(kWmCommand, kIdOk, 0);
  else if (msg.wParam == kVkEscape) Send(kWmCommand, kIdCancel, 0);
  else return false;
  return true;
}

WindowHandle CDialog::GetDlgItem(int id) const {
  GtkWidget* surface = handle_ ? gtk_bin_get_child(GTK_BIN(handle_)) : nullptr;
  if (!surface) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(surface));
  WindowHandle found = nullptr;
  for (GList* c = children; c && !found; c = c->next)
    if (GPOINTER_TO_INT(g_object_get_data(G_OBJECT(c->data), "vorlund.id")) == id) found = c->data;
  g_list_free(children);
  return found;
}

CWnd* CDialog::DrawItemTarget(std::intptr_t lParam) {
  const auto* info = reinterpret_cast<const DrawItemInfo*>(lParam);
  return info ? CWnd::FromHandle(info->item) : nullptr;
}

}  // namespace ui
