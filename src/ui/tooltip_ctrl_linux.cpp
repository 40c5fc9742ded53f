// Tooltips on Linux: a small popup with the text, shown when the pointer rests over the tool.
#include "ui/tooltip_ctrl.h"

#include <gtk/gtk.h>

#include "platform/text.h"

namespace ui {

// Shows one tool's tip through two one-shot GLib timers, both kept in the shared State. A relayed
// mouse move starts the show timer; when it fires, the popup appears near the pointer and the hide
// timer starts. A button press, the pointer leaving the tool or deactivation cancels both timers
// and hides the popup. Create has to come before AddTool, which returns false without a popup.
struct CToolTipCtrl::State {
  GtkWidget* popup = nullptr;
  GtkWidget* label = nullptr;
  GtkWidget* tool = nullptr;
  bool active = false;
  int tools = 0;
  unsigned delay = 500;
  guint showSource = 0;
  guint hideSource = 0;

  void Cancel() {
    if (showSource) g_source_remove(showSource);
    if (hideSource) g_source_remove(hideSource);
    showSource = hideSource = 0;
  }
  void Hide() {
    Cancel();
    if (popup) gtk_widget_hide(popup);
  }
  static gboolean HideDue(gpointer data) {
    auto* s = static_cast<State*>(data);
    // Cleared first so that Cancel leaves this source alone; returning G_SOURCE_REMOVE is what
    // ends it.
    s->hideSource = 0;
    s->Hide();
    return G_SOURCE_REMOVE;
  }
  static gboolean ShowDue(gpointer data) {
    auto* s = static_cast<State*>(data);
    // A stale id would make RelayEvent ignore later moves and Cancel remove a source that is
    // already gone.
    s->showSource = 0;
    s->Show();
    return G_SOURCE_REMOVE;
  }
  void Show() {
    if (!popup || !active || tools == 0 || !tool) return;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    int x = 0, y = 0;
    gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
    // A pointer at (100, 200) puts the popup at (100, 220), below the pointer.
    gtk_window_move(GTK_WINDOW(popup), x, y + 20);
    gtk_widget_show_all(popup);
    // Update can come here while the tip is up, so the old hide timer is replaced and the time on
    // screen starts again: 5000 ms with the default delay of 500.
    if (hideSource) g_source_remove(hideSource);
    hideSource = g_timeout_add(delay * 10, &HideDue, this);
  }
  static gboolean OnToolLeft(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<State*>(data)->Hide();
    // FALSE lets the tool's other handlers see the event too.
    return FALSE;
  }
};

CToolTipCtrl::CToolTipCtrl() : state_(std::make_unique<State>()) {}

CToolTipCtrl::~CToolTipCtrl() {
  // The timers and the signal handler hold a raw pointer to the State, so they must be gone before
  // it is freed.
  state_->Cancel();
  if (state_->tool) {
    g_signal_handlers_disconnect_by_data(state_->tool, state_.get());
    // GObject would otherwise write null into the freed State when the tool is finalized later.
    g_object_remove_weak_pointer(G_OBJECT(state_->tool), reinterpret_cast<gpointer*>(&state_->tool));
  }
  if (state_->popup) gtk_widget_destroy(state_->popup);
}

bool CToolTipCtrl::Create(CWnd&) {
  state_->popup = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_set_type_hint(GTK_WINDOW(state_->popup), GDK_WINDOW_TYPE_HINT_TOOLTIP);
  state_->label = gtk_label_new("");
  gtk_widget_set_margin_start(state_->label, 4);
  gtk_widget_set_margin_end(state_->label, 4);
  gtk_widget_set_margin_top(state_->label, 2);
  gtk_widget_set_margin_bottom(state_->label, 2);
  gtk_container_add(GTK_CONTAINER(state_->popup), state_->label);
  return true;
}

void CToolTipCtrl::Activate(bool active) {
  state_->active = active;
  if (!active) state_->Hide();
}

int CToolTipCtrl::GetToolCount() const { return state_->tools; }

bool CToolTipCtrl::AddTool(CWnd& tool, const std::wstring& text, const CRect&, unsigned) {
  if (!state_->popup || !tool.GetSafeHwnd()) return false;
  state_->tool = static_cast<GtkWidget*>(tool.GetSafeHwnd());
  // The tool may go first, with its dialog: the pointer then turns to none.
  g_object_add_weak_pointer(G_OBJECT(state_->tool), reinterpret_cast<gpointer*>(&state_->tool));
  g_signal_connect(state_->tool, "leave-notify-event", G_CALLBACK(&State::OnToolLeft), state_.get());
  gtk_label_set_text(GTK_LABEL(state_->label), text::ToUtf8(text).c_str());
  state_->tools = 1;
  return true;
}

void CToolTipCtrl::UpdateTipText(const std::wstring& text, CWnd&, unsigned) {
  if (state_->label) gtk_label_set_text(GTK_LABEL(state_->label), text::ToUtf8(text).c_str());
}

void CToolTipCtrl::SetAutomaticDelay(unsigned ms) { state_->delay = ms; }

void CToolTipCtrl::RelayEvent(const QueuedMessage& msg) {
  if (msg.message == kWmLButtonDown || msg.message == kWmLButtonDblClk) {
    state_->Hide();
  } else if (msg.message == kWmMouseMove && !state_->showSource && state_->popup &&
             !gtk_widget_get_visible(state_->popup)) {
    // Further moves do not restart a pending wait, so the delay counts from the first one.
    state_->showSource = g_timeout_add(state_->delay, &State::ShowDue, state_.get());
  }
}

// Re-shows the tip for the current pointer place when it is already up.
void CToolTipCtrl::Update() {
  if (state_->popup && gtk_widget_get_visible(state_->popup)) state_->Show();
}

WindowHandle CToolTipCtrl::GetSafeHwnd() const { return state_->popup; }

bool CToolTipCtrl::IsShowing() const { return state_->popup && gtk_widget_get_visible(state_->popup); }

}  // namespace ui
