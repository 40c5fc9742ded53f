// The tray icon on Linux: a GtkStatusIcon, which docks into the desktop's XEmbed tray. Its
// button events become the mouse messages the window hears from the icon.
#include "mainwnd/tray_icon.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/text.h"

G_GNUC_BEGIN_IGNORE_DEPRECATIONS  // GtkStatusIcon is GTK 3's way into the XEmbed tray

namespace {

struct TrayState {
  GtkStatusIcon* icon = nullptr;
  guint pending = 0;             // the idle call that makes the icon, until it has run
  GdkPixbuf* picture = nullptr;  // the icon's picture until then
  std::string tip;
  GWeakRef window;
  guint32 lastPress = 0;  // time of the last left press that began a click
  bool pressed = false;
};

// Sent as the shell sends the icon's messages, while the event is still the current one (a
// popup menu needs it for its grab).
void Tell(TrayState& s, unsigned mouseMessage) {
  gpointer widget = g_weak_ref_get(&s.window);
  if (!widget) return;
  if (ui::CWnd* wnd = ui::CWnd::FromHandle(widget)) wnd->Send(kWmTrayNotify, 0, static_cast<std::intptr_t>(mouseMessage));
  g_object_unref(widget);
}

// A second press within the double-click time is the double click, as the system reports it in
// place of a second press; GDK's own double-click events are not used.
gboolean OnPress(GtkStatusIcon*, GdkEventButton* e, gpointer data) {
  auto& s = *static_cast<TrayState*>(data);
  if (e->type != GDK_BUTTON_PRESS) return TRUE;
  if (e->button == 1) {
    int doubleTime = 400;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &doubleTime, nullptr);
    bool second = s.pressed && e->time - s.lastPress <= static_cast<guint32>(doubleTime);
    s.pressed = !second;
    s.lastPress = e->time;
    Tell(s, second ? kWmLButtonDblClk : 0x0201 /* WM_LBUTTONDOWN */);
  } else if (e->button == 3) {
    Tell(s, kWmRButtonDown);
  }
  return TRUE;
}

gboolean OnRelease(GtkStatusIcon*, GdkEventButton* e, gpointer data) {
  auto& s = *static_cast<TrayState*>(data);
  if (e->button == 1) Tell(s, 0x0202 /* WM_LBUTTONUP */);
  else if (e->button == 3) Tell(s, kWmRButtonUp);
  return TRUE;
}

}  // namespace

struct CTrayIcon::Record : TrayState {};

namespace {

std::uint32_t Le(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// One picture of an icon file: a PNG, or a 32-bit bottom-up bitmap with its alpha.
GdkPixbuf* DecodeIconEntry(const unsigned char* data, std::size_t size) {
  static const unsigned char kPng[] = {0x89, 'P', 'N', 'G'};
  if (size >= 4 && std::equal(kPng, kPng + 4, data)) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    GdkPixbuf* picture = nullptr;
    if (gdk_pixbuf_loader_write(loader, data, size, nullptr) && gdk_pixbuf_loader_close(loader, nullptr))
      picture = GDK_PIXBUF(g_object_ref(gdk_pixbuf_loader_get_pixbuf(loader)));
    else
      gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
    return picture;
  }
  if (size < 40) return nullptr;
  const std::uint32_t header = Le(data, 4), width = Le(data + 4, 4), height = Le(data + 8, 4) / 2;
  if (Le(data + 14, 2) != 32 || width == 0 || width > 256 || height == 0 || height > 256 ||
      header + std::size_t(width) * height * 4 > size)
    return nullptr;
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, int(width), int(height));
  guchar* pixels = gdk_pixbuf_get_pixels(picture);
  const int stride = gdk_pixbuf_get_rowstride(picture);
  for (std::uint32_t y = 0; y < height; ++y) {
    const unsigned char* row = data + header + std::size_t(height - 1 - y) * width * 4;
    for (std::uint32_t x = 0; x < width; ++x) {
      guchar* out = pixels + y * stride + x * 4;
      out[0] = row[x * 4 + 2];
      out[1] = row[x * 4 + 1];
      out[2] = row[x * 4];
      out[3] = row[x * 4 + 3];
    }
  }
  return picture;
}

}  // namespace

// The icon file's 32 x 32 picture, the size of the system's large icons (the nearest one when it
// has none of that size).
IconHandle LoadLargeIcon(unsigned id) {
  std::vector<unsigned char> bytes;
  if (!resources::LoadData(L"ICON", id, bytes) || bytes.size() < 6) return nullptr;
  const std::size_t count = Le(bytes.data() + 4, 2);
  std::size_t best = count;
  int bestDistance = 1 << 30;
  for (std::size_t i = 0; i < count && 6 + (i + 1) * 16 <= bytes.size(); ++i) {
    const int side = bytes[6 + i * 16] ? bytes[6 + i * 16] : 256;
    if (std::abs(side - 32) < bestDistance) {
      bestDistance = std::abs(side - 32);
      best = i;
    }
  }
  if (best == count) return nullptr;
  const unsigned char* entry = bytes.data() + 6 + best * 16;
  const std::size_t size = Le(entry + 8, 4), offset = Le(entry + 12, 4);
  if (offset > bytes.size() || size > bytes.size() - offset) return nullptr;
  GdkPixbuf* picture = DecodeIconEntry(bytes.data() + offset, size);
  if (picture && gdk_pixbuf_get_width(picture) != 32) {
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(picture, 32, 32, GDK_INTERP_BILINEAR);
    g_object_unref(picture);
    picture = scaled;
  }
  return picture;  // kept for the process's life, as a loaded icon is
}

CTrayIcon::CTrayIcon() : record(std::make_unique<Record>()) { g_weak_ref_init(&record->window, nullptr); }

CTrayIcon::~CTrayIcon() {
  Remove();
  g_weak_ref_clear(&record->window);
}

namespace {

gboolean MakeStatusIcon(gpointer data) {
  auto& s = *static_cast<TrayState*>(data);
  s.pending = 0;
  GtkStatusIcon* status = s.picture ? gtk_status_icon_new_from_pixbuf(s.picture)
                                    : gtk_status_icon_new_from_icon_name("application-x-executable");
  g_clear_object(&s.picture);
  gtk_status_icon_set_tooltip_text(status, s.tip.c_str());
  g_signal_connect(status, "button-press-event", G_CALLBACK(&OnPress), &s);
  g_signal_connect(status, "button-release-event", G_CALLBACK(&OnRelease), &s);
  gtk_status_icon_set_visible(status, TRUE);
  s.icon = status;
  return G_SOURCE_REMOVE;
}

}  // namespace

// The icon is made once the main loop is idle: making it takes some 30 ms of talk with the X
// server, which the window's start and the page's first load need more. The tray docks it later
// anyway: the system's answer to adding it is not known on either edition.
void CTrayIcon::Add(ui::CWnd& window, IconHandle icon, const std::wstring& tip) {
  Remove();
  g_weak_ref_set(&record->window, window.GetSafeHwnd());
  record->picture = icon ? GDK_PIXBUF(g_object_ref(static_cast<GdkPixbuf*>(icon))) : nullptr;
  record->tip = text::ToUtf8(tip);
  record->pending = g_idle_add(&MakeStatusIcon, record.get());
  added = true;
}

void CTrayIcon::Remove() {
  if (!added) return;
  if (record->pending) g_source_remove(record->pending);
  record->pending = 0;
  g_clear_object(&record->picture);
  if (record->icon) {
    g_signal_handlers_disconnect_by_data(record->icon, record.get());
    gtk_status_icon_set_visible(record->icon, FALSE);
    g_object_unref(record->icon);
    record->icon = nullptr;
  }
  added = false;
}

// Only an icon that a tray has taken in is seen; without a tray it stays unmapped.
bool CTrayIcon::IsShown() const { return added && record->icon && gtk_status_icon_is_embedded(record->icon); }

G_GNUC_END_IGNORE_DEPRECATIONS
