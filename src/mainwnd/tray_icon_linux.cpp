// The tray icon on Linux: a StatusNotifierItem when the session bus has a StatusNotifierWatcher,
// otherwise a GtkStatusIcon, which docks into the desktop's XEmbed tray. Its clicks become the
// mouse messages the window hears from the icon.
#include "mainwnd/tray_icon.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mainwnd/tray_icon_sni_linux.h"
#include "platform/debug_output.h"
#include "platform/icon_file_linux.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "ui/dialog_template.h"
#include "ui/session_bus_linux.h"

G_GNUC_BEGIN_IGNORE_DEPRECATIONS  // GtkStatusIcon is GTK 3's way into the XEmbed tray

namespace {

struct TrayState {
  GtkStatusIcon* icon = nullptr;
  std::unique_ptr<SniItem> item;  // the StatusNotifierItem while a watcher is there
  guint pending = 0;             // the idle call that makes the icon, until it has run
  GdkPixbuf* picture = nullptr;  // the icon's picture
  std::string tip;
  std::vector<SniMenuEntry> menu;
  GWeakRef window;
  guint32 lastPress = 0;  // time of the last left press that began a click
  bool pressed = false;
  GCancellable* busCancel = nullptr;  // while the session bus is being connected
  GDBusConnection* bus = nullptr;
  guint watch = 0;          // the watcher's name on the bus
  guint fallBack = 0;       // the idle call that leaves a refusing watcher for the XEmbed tray
  guint shownCheck = 0;     // the look, a while after the icon is made, whether a tray shows it
  std::string refusal;      // why a watcher that was there has not got the item, once it is known
};

// Sent as the shell sends the icon's messages, while the event is still the current one (a
// popup menu needs it for its grab).
void Tell(TrayState& s, unsigned mouseMessage) {
  gpointer widget = g_weak_ref_get(&s.window);
  if (!widget) return;
  if (ui::CWnd* wnd = ui::CWnd::FromHandle(widget)) wnd->Send(kWmTrayNotify, 0, static_cast<std::intptr_t>(mouseMessage));
  g_object_unref(widget);
}

// Posted: a call over the bus is answered before the window acts on it.
void Post(TrayState& s, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  gpointer widget = g_weak_ref_get(&s.window);
  if (!widget) return;
  if (ui::CWnd* wnd = ui::CWnd::FromHandle(widget)) wnd->Post(message, wParam, lParam);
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

// The icon file's 32 x 32 picture, the size of the system's large icons (the nearest one when it
// has none of that size), with the sizes a tray may draw it at kept beside it.
IconHandle LoadLargeIcon(unsigned id) {
  std::vector<unsigned char> bytes;
  if (!resources::LoadData(L"ICON", id, bytes)) return nullptr;
  GdkPixbuf* picture = icon_file::PictureOfSide(bytes.data(), bytes.size(), 32);  // kept for the process's life, as a loaded icon is
  AttachTraySizes(picture, bytes.data(), bytes.size());
  return picture;
}

CTrayIcon::CTrayIcon() : record(std::make_unique<Record>()) { g_weak_ref_init(&record->window, nullptr); }

CTrayIcon::~CTrayIcon() {
  Remove();
  g_weak_ref_clear(&record->window);
}

namespace {

void MakeStatusIcon(TrayState& s) {
  if (s.icon) return;
  GtkStatusIcon* status = s.picture ? gtk_status_icon_new_from_pixbuf(s.picture)
                                    : gtk_status_icon_new_from_icon_name("application-x-executable");
  gtk_status_icon_set_tooltip_text(status, s.tip.c_str());
  g_signal_connect(status, "button-press-event", G_CALLBACK(&OnPress), &s);
  g_signal_connect(status, "button-release-event", G_CALLBACK(&OnRelease), &s);
  gtk_status_icon_set_visible(status, TRUE);
  s.icon = status;
}

void DropStatusIcon(TrayState& s) {
  if (!s.icon) return;
  g_signal_handlers_disconnect_by_data(s.icon, &s);
  gtk_status_icon_set_visible(s.icon, FALSE);
  g_clear_object(&s.icon);
}

bool Shown(const TrayState& s) {
  return (s.item && s.item->IsShown()) || (s.icon && gtk_status_icon_is_embedded(s.icon));
}

// The player cannot be told on the screen that no tray shows the icon; a developer can.
gboolean CheckShown(gpointer data) {
  auto& s = *static_cast<TrayState*>(data);
  s.shownCheck = 0;
  if (Shown(s)) return G_SOURCE_REMOVE;
  if (s.item)
    DebugOutput(L"tray: no StatusNotifierItem host shows the icon (the watcher has none)");
  else if (!s.refusal.empty())
    DebugOutput(text::FromUtf8("tray: no tray shows the icon (" + s.refusal + ", no XEmbed tray)"));
  else
    DebugOutput(L"tray: no tray shows the icon (no StatusNotifierWatcher on the session bus, no XEmbed tray)");
  return G_SOURCE_REMOVE;
}

void CheckShownLater(TrayState& s) {
  if (s.shownCheck) g_source_remove(s.shownCheck);
  s.shownCheck = g_timeout_add_seconds(3, &CheckShown, &s);
}

gboolean FallBackToXEmbed(gpointer data) {
  auto& s = *static_cast<TrayState*>(data);
  s.fallBack = 0;
  s.item.reset();
  MakeStatusIcon(s);
  CheckShownLater(s);
  return G_SOURCE_REMOVE;
}

void OnWatcherAppeared(GDBusConnection* bus, const gchar*, const gchar* owner, gpointer data) {
  auto& s = *static_cast<TrayState*>(data);
  DropStatusIcon(s);
  s.refusal.clear();
  SniEvents events;
  events.mouse = [&s](unsigned m) { Post(s, kWmTrayNotify, 0, static_cast<std::intptr_t>(m)); };
  events.command = [&s](int command) { Post(s, ui::kWmCommand, static_cast<unsigned>(command), 0); };
  // Not from inside the item's own call.
  events.note = [](const std::string& line) { DebugOutput(text::FromUtf8("tray: " + line)); };
  events.refused = [&s](const std::string& why) {
    s.refusal = why;
    DebugOutput(text::FromUtf8("tray: " + why + "; the icon goes to the XEmbed tray"));
    if (!s.fallBack) s.fallBack = g_idle_add(&FallBackToXEmbed, &s);
  };
  s.item = std::make_unique<SniItem>(bus, owner, s.picture, s.tip, s.menu, std::move(events));
  CheckShownLater(s);
}

void OnWatcherVanished(GDBusConnection*, const gchar*, gpointer data) {
  auto& s = *static_cast<TrayState*>(data);
  s.item.reset();
  s.refusal.clear();
  MakeStatusIcon(s);
  CheckShownLater(s);
}

void OnBusFailed(TrayState& s) {
  MakeStatusIcon(s);
  CheckShownLater(s);
}

void OnBus(GObject*, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error) g_error_free(error);
  if (cancelled) return;  // the icon went
  auto& s = *static_cast<TrayState*>(data);
  g_clear_object(&s.busCancel);
  if (!bus) {
    OnBusFailed(s);
    return;
  }
  s.bus = bus;
  s.watch = g_bus_watch_name_on_connection(bus, "org.kde.StatusNotifierWatcher", G_BUS_NAME_WATCHER_FLAGS_NONE,
                                           &OnWatcherAppeared, &OnWatcherVanished, &s, nullptr);
}

// Which tray takes the icon is known once the session bus says whether a watcher is there.
gboolean StartIcon(gpointer data) {
  auto& s = *static_cast<TrayState*>(data);
  s.pending = 0;
  if (!ui::SessionBusExists()) {
    OnBusFailed(s);
    return G_SOURCE_REMOVE;
  }
  s.busCancel = g_cancellable_new();
  g_bus_get(G_BUS_TYPE_SESSION, s.busCancel, &OnBus, &s);
  return G_SOURCE_REMOVE;
}

// The first popup of the menu resource, as the entries of the item's own menu.
std::vector<SniMenuEntry> MenuEntries(unsigned id) {
  std::vector<SniMenuEntry> entries;
  if (!id) return entries;
  std::vector<unsigned char> bytes;
  resources::LoadData(L"DIALOG", 0, bytes);
  std::vector<ui::MenuItemTemplate> top;
  if (!ui::ParseMenuTemplate(std::string(bytes.begin(), bytes.end()), id, top) || top.empty()) return entries;
  for (const ui::MenuItemTemplate& item : top[0].items)
    if (item.items.empty()) entries.push_back({text::ToUtf8(item.text), item.id});
  return entries;
}

}  // namespace

// The icon is made once the main loop is idle: making it takes some 30 ms of talk with the X
// server, which the window's start and the page's first load need more. The tray docks it later
// anyway: the system's answer to adding it is not known on either edition.
void CTrayIcon::Add(ui::CWnd& window, IconHandle icon, const std::wstring& tip, unsigned menu) {
  Remove();
  g_weak_ref_set(&record->window, window.GetSafeHwnd());
  record->picture = icon ? GDK_PIXBUF(g_object_ref(static_cast<GdkPixbuf*>(icon))) : nullptr;
  record->tip = text::ToUtf8(tip);
  record->menu = MenuEntries(menu);
  record->pending = g_idle_add(&StartIcon, record.get());
  added = true;
}

void CTrayIcon::Remove() {
  if (!added) return;
  TrayState& s = *record;
  for (guint* source : {&s.pending, &s.fallBack, &s.shownCheck}) {
    if (*source) g_source_remove(*source);
    *source = 0;
  }
  if (s.busCancel) {
    g_cancellable_cancel(s.busCancel);
    g_clear_object(&s.busCancel);
  }
  if (s.watch) g_bus_unwatch_name(s.watch);
  s.watch = 0;
  s.item.reset();
  g_clear_object(&s.bus);
  DropStatusIcon(s);
  g_clear_object(&s.picture);
  added = false;
}

// Only an icon that a tray has taken in is seen: a StatusNotifierItem that the watcher took while
// a host is registered, or a GtkStatusIcon docked in an XEmbed tray (without one it stays
// unmapped).
bool CTrayIcon::IsShown() const { return added && Shown(*record); }

G_GNUC_END_IGNORE_DEPRECATIONS
