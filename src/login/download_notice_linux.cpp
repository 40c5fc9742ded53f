// Linux: the download notice as a child window of the launcher window's surface, drawn with cairo
// and Pango in the question box's colours.
#include "login/download_notice_linux.h"

#include <gtk/gtk.h>

#include "login/open_folder_linux.h"
#include "skin/skin_font.h"
#include "ui/controls_linux.h"

namespace download_notice {

namespace {

// Keeps at most one short-lived notice on a surface. Show builds a drawing area, hangs a
// heap-allocated Notice on it and records the widget on the surface under kCurrentKey. The timer,
// a left click or the next Show destroys the widget, and each of these ends in OnDestroy, which
// frees the Notice and stops a timer still pending.
constexpr int kWidth = 380, kHeight = 52, kBottomGap = 24;
constexpr char kCurrentKey[] = "vorlund.download-notice";

struct Notice {
  std::wstring line1, line2;
  std::string folder;
  guint timer = 0;
};

Notice* NoticeOf(GtkWidget* widget) { return static_cast<Notice*>(g_object_get_data(G_OBJECT(widget), "notice")); }

gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer) {
  Notice* notice = NoticeOf(widget);
  cairo_set_source_rgb(cr, 0x1E / 255.0, 0x12 / 255.0, 0x38 / 255.0);  // a navy of the question box's kind
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0xC9 / 255.0, 0x97 / 255.0, 0x3F / 255.0);  // its gold frame
  cairo_set_line_width(cr, 1);
  // The half-pixel inset makes the 1-wide line cover whole pixels: its left edge, centred on 0.5,
  // fills 0 to 1.
  cairo_rectangle(cr, 0.5, 0.5, kWidth - 1, kHeight - 1);
  cairo_stroke(cr);
  skin::DrawSkinText(cr, notice->line1, {12, 7, kWidth - 24, 18, 13, true, 0xFFFFFFFF,
                                         skin::Trimming::EllipsisCharacter, skin::Alignment::Near});
  skin::DrawSkinText(cr, notice->line2, {12, 28, kWidth - 24, 18, 11, false, 0xFFFFECF7,
                                         skin::Trimming::EllipsisCharacter, skin::Alignment::Near});
  return TRUE;
}

gboolean OnTimeUp(gpointer data) {
  auto* widget = static_cast<GtkWidget*>(data);
  // The zero tells OnDestroy, which the destroy below runs, to leave this source alone; returning
  // G_SOURCE_REMOVE ends it.
  NoticeOf(widget)->timer = 0;
  gtk_widget_destroy(widget);
  return G_SOURCE_REMOVE;
}

gboolean OnClick(GtkWidget* widget, GdkEventButton* e, gpointer) {
  if (e->type != GDK_BUTTON_PRESS || e->button != 1) return FALSE;
  // Copied out first, because destroying the widget runs OnDestroy, which deletes the Notice
  // holding the folder.
  std::string folder = NoticeOf(widget)->folder;
  gtk_widget_destroy(widget);
  if (!folder.empty()) open_folder::Show(folder);
  return TRUE;
}

// Over the page: the notice's own window goes on top of its siblings (the page's view among
// them) once it exists.
void OnRealize(GtkWidget* widget, gpointer) { gdk_window_raise(gtk_widget_get_window(widget)); }

void OnDestroy(GtkWidget* widget, gpointer surface) {
  Notice* notice = NoticeOf(widget);
  if (notice->timer) g_source_remove(notice->timer);
  // Cleared only while it still names this widget, so the next Show finds no pointer to a
  // destroyed one.
  if (g_object_get_data(G_OBJECT(surface), kCurrentKey) == widget) g_object_set_data(G_OBJECT(surface), kCurrentKey, nullptr);
  g_object_set_data(G_OBJECT(widget), "notice", nullptr);
  delete notice;
}

}  // namespace

void Show(GtkWidget* window, const std::wstring& line1, const std::wstring& line2, const std::string& folder) {
  auto* surface = static_cast<GtkWidget*>(ui::SurfaceOf(window));
  if (!surface || !GTK_IS_LAYOUT(surface)) return;
  // The old notice's OnDestroy runs inside this call, so its timer and slot are cleared before the
  // new widget takes the slot.
  if (auto* old = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(surface), kCurrentKey))) gtk_widget_destroy(old);

  GtkWidget* widget = gtk_drawing_area_new();
  gtk_widget_set_name(widget, "DownloadNotice");
  auto* notice = new Notice{line1, line2, folder};
  g_object_set_data(G_OBJECT(widget), "notice", notice);
  gtk_widget_set_size_request(widget, kWidth, kHeight);
  gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(widget, "draw", G_CALLBACK(&OnDraw), nullptr);
  g_signal_connect(widget, "button-press-event", G_CALLBACK(&OnClick), nullptr);
  g_signal_connect(widget, "realize", G_CALLBACK(&OnRealize), nullptr);
  g_signal_connect(widget, "destroy", G_CALLBACK(&OnDestroy), surface);
  GdkCursor* hand = folder.empty() ? nullptr : gdk_cursor_new_from_name(gtk_widget_get_display(surface), "pointer");
  // The widget has no GDK window before it is realized, so the cursor is set then; the widget's
  // data holds the cursor's reference and drops it with the widget.
  if (hand) {
    g_signal_connect(widget, "realize", G_CALLBACK(+[](GtkWidget* w, gpointer cursor) {
                       gdk_window_set_cursor(gtk_widget_get_window(w), static_cast<GdkCursor*>(cursor));
                     }), hand);
    g_object_set_data_full(G_OBJECT(widget), "cursor", hand, g_object_unref);
  }

  GtkAllocation area{};
  gtk_widget_get_allocation(surface, &area);
  // A 705 x 470 surface gives x = 162 and y = 394; too small a surface gives negative values,
  // which become 0 below.
  const int x = (area.width - kWidth) / 2, y = area.height - kHeight - kBottomGap;
  gtk_layout_put(GTK_LAYOUT(surface), widget, x > 0 ? x : 0, y > 0 ? y : 0);
  g_object_set_data(G_OBJECT(surface), kCurrentKey, widget);
  gtk_widget_show(widget);
  notice->timer = g_timeout_add_seconds(kShownSeconds, &OnTimeUp, widget);
}

}  // namespace download_notice
