// The tray icon as a StatusNotifierItem: the item's object on the session bus, its menu as a
// com.canonical.dbusmenu object (libdbusmenu-glib), its registration with the watcher and what
// the watcher says about its hosts.
#include "mainwnd/tray_icon_sni_linux.h"

#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "platform/icon_file_linux.h"

namespace {

constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kMenuPath[] = "/StatusNotifierItem/Menu";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
constexpr char kWatcherInterface[] = "org.kde.StatusNotifierWatcher";

constexpr char kItemXml[] =
    "<node><interface name='org.kde.StatusNotifierItem'>"
    "<property name='Category' type='s' access='read'/>"
    "<property name='Id' type='s' access='read'/>"
    "<property name='Title' type='s' access='read'/>"
    "<property name='Status' type='s' access='read'/>"
    "<property name='WindowId' type='i' access='read'/>"
    "<property name='IconName' type='s' access='read'/>"
    "<property name='IconPixmap' type='a(iiay)' access='read'/>"
    "<property name='ToolTip' type='(sa(iiay)ss)' access='read'/>"
    "<property name='ItemIsMenu' type='b' access='read'/>"
    "<property name='Menu' type='o' access='read'/>"
    "<method name='ContextMenu'><arg name='x' type='i' direction='in'/><arg name='y' type='i' direction='in'/></method>"
    "<method name='Activate'><arg name='x' type='i' direction='in'/><arg name='y' type='i' direction='in'/></method>"
    "<method name='SecondaryActivate'><arg name='x' type='i' direction='in'/><arg name='y' type='i' direction='in'/></method>"
    "<method name='Scroll'><arg name='delta' type='i' direction='in'/><arg name='orientation' type='s' direction='in'/></method>"
    "<signal name='NewTitle'/><signal name='NewIcon'/><signal name='NewToolTip'/>"
    "<signal name='NewStatus'><arg name='status' type='s'/></signal>"
    "</interface></node>";

constexpr unsigned kLButtonDown = 0x0201, kLButtonUp = 0x0202, kRButtonDown = 0x0204, kRButtonUp = 0x0205;

constexpr char kTraySizesKey[] = "vorlund.tray-sizes";
// What hosts draw tray icons at: 16 to 32 pixels, twice that at scale factor 2.
constexpr int kTraySides[] = {16, 22, 24, 32, 48, 64};

// One picture as the item carries it: ARGB32 in network byte order.
void AddPixmap(GVariantBuilder& list, GdkPixbuf* picture) {
  if (picture && gdk_pixbuf_get_bits_per_sample(picture) == 8 && gdk_pixbuf_get_n_channels(picture) >= 3) {
    const int w = gdk_pixbuf_get_width(picture), h = gdk_pixbuf_get_height(picture);
    const int stride = gdk_pixbuf_get_rowstride(picture), channels = gdk_pixbuf_get_n_channels(picture);
    const bool alpha = gdk_pixbuf_get_has_alpha(picture);
    const guchar* pixels = gdk_pixbuf_read_pixels(picture);
    std::string argb;
    argb.reserve(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const guchar* p = pixels + y * stride + x * channels;
        argb += char(alpha ? p[3] : 255);
        argb += char(p[0]);
        argb += char(p[1]);
        argb += char(p[2]);
      }
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
    g_variant_builder_add(&list, "(ii@ay)", w, h, bytes);
  }
}

// The picture in every size attached to it (see AttachTraySizes), else the picture alone; the
// host picks the one nearest to what it draws, so no host has to enlarge it.
GVariant* Pixmaps(GdkPixbuf* picture) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(iiay)"));
  auto* sizes = picture ? static_cast<GPtrArray*>(g_object_get_data(G_OBJECT(picture), kTraySizesKey)) : nullptr;
  if (sizes) {
    for (guint i = 0; i < sizes->len; ++i) AddPixmap(list, GDK_PIXBUF(g_ptr_array_index(sizes, i)));
  } else {
    AddPixmap(list, picture);
  }
  return g_variant_builder_end(&list);
}

// dbusmenu reads '_' as the mark of an access key.
std::string MenuLabel(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '_' ? std::string("__") : std::string(1, c);
  return out;
}

}  // namespace

void AttachTraySizes(GdkPixbuf* picture, const unsigned char* iconFile, std::size_t size) {
  if (!picture) return;
  GPtrArray* sizes = g_ptr_array_new_with_free_func(g_object_unref);
  for (int side : kTraySides)
    if (GdkPixbuf* one = icon_file::PictureOfSide(iconFile, size, side)) g_ptr_array_add(sizes, one);
  g_object_set_data_full(G_OBJECT(picture), kTraySizesKey, sizes, reinterpret_cast<GDestroyNotify>(&g_ptr_array_unref));
}

struct SniItem::State {
  GDBusConnection* bus = nullptr;
  std::string watcher;  // the watcher's unique name: only its signals count
  std::string name;     // the bus name the item is registered under
  GdkPixbuf* picture = nullptr;
  std::string tip;
  SniEvents events;
  GCancellable* cancel = g_cancellable_new();
  guint object = 0, owner = 0, hostSignals[2] = {0, 0};
  DbusmenuServer* menuServer = nullptr;
  DbusmenuMenuitem* menuRoot = nullptr;
  bool registered = false, host = false, nameAcquired = false;

  void Refuse(const std::string& why) {
    registered = false;
    if (events.refused) events.refused(why);
  }
};

namespace {

using State = SniItem::State;

void OnItemCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                GDBusMethodInvocation* invocation, gpointer data) {
  auto& s = *static_cast<State*>(data);
  // GDBus has checked the arguments against the interface; the reply goes first, so that the host
  // is not kept waiting while the window acts (a popup menu runs a loop of its own).
  g_dbus_method_invocation_return_value(invocation, nullptr);
  if (!s.events.mouse) return;
  if (g_strcmp0(method, "Activate") == 0) {
    s.events.mouse(kLButtonDown);
    s.events.mouse(kLButtonUp);
  } else if (g_strcmp0(method, "ContextMenu") == 0) {
    s.events.mouse(kRButtonDown);
    s.events.mouse(kRButtonUp);
  }
}

GVariant* OnItemProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError** error,
                         gpointer data) {
  auto& s = *static_cast<State*>(data);
  const std::string p = property;
  if (p == "Category") return g_variant_new_string("ApplicationStatus");
  if (p == "Id") return g_variant_new_string(g_get_prgname() ? g_get_prgname() : "vorlund");
  if (p == "Title") return g_variant_new_string(s.tip.c_str());
  if (p == "Status") return g_variant_new_string("Active");
  if (p == "WindowId") return g_variant_new_int32(0);
  if (p == "IconName") return g_variant_new_string("");
  if (p == "IconPixmap") return Pixmaps(s.picture);
  if (p == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", Pixmaps(nullptr), s.tip.c_str(), "");
  if (p == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (p == "Menu") return g_variant_new_object_path(kMenuPath);
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  return nullptr;
}

const GDBusInterfaceVTable kItemTable = {&OnItemCall, &OnItemProperty, nullptr, {}};

GDBusInterfaceInfo* ItemInterface() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
  return node->interfaces[0];
}

void OnMenuActivated(DbusmenuMenuitem* item, guint, gpointer data) {
  auto& s = *static_cast<State*>(data);
  if (s.events.command) s.events.command(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "vorlund.command")));
}

// The reply of a call to the watcher, or null; `failed` hears of a real failure. A cancelled
// call touches nothing: the item it was made for may be gone.
GVariant* WatcherReply(GObject* bus, GAsyncResult* result, gpointer data, void (*failed)(State&)) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (reply) return reply;
  const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  g_error_free(error);
  if (!cancelled) failed(*static_cast<State*>(data));
  return nullptr;
}

// The watcher's answer to whether a host is registered: a boolean inside the property's variant.
void OnHostAnswer(GObject* bus, GAsyncResult* result, gpointer data) {
  GVariant* reply = WatcherReply(bus, result, data, [](State& s) { s.host = false; });
  if (!reply) return;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  static_cast<State*>(data)->host = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
  g_variant_unref(value);
  g_variant_unref(reply);
}

void AskForHost(State& s) {
  g_dbus_connection_call(s.bus, s.watcher.c_str(), kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kWatcherInterface, "IsStatusNotifierHostRegistered"),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, s.cancel, &OnHostAnswer, &s);
}

// A host came or went: the answer is asked again, as another host may still be there.
void OnHostSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer data) {
  AskForHost(*static_cast<State*>(data));
}

void OnRegistered(GObject* bus, GAsyncResult* result, gpointer data) {
  GVariant* reply = WatcherReply(bus, result, data, [](State& s) { s.Refuse("the watcher refused the item"); });
  if (!reply) return;
  g_variant_unref(reply);
  auto& s = *static_cast<State*>(data);
  s.registered = true;
  AskForHost(s);
}

void Register(State& s) {
  g_dbus_connection_call(s.bus, s.watcher.c_str(), kWatcherPath, kWatcherInterface, "RegisterStatusNotifierItem",
                         g_variant_new("(s)", s.name.c_str()), G_VARIANT_TYPE("()"), G_DBUS_CALL_FLAGS_NONE, -1,
                         s.cancel, &OnRegistered, &s);
}

// The name is the item's before the watcher hears of it, so that the watcher finds it.
void OnNameAcquired(GDBusConnection*, const gchar*, gpointer data) {
  auto& s = *static_cast<State*>(data);
  s.nameAcquired = true;
  Register(s);
}

// Another program that holds the well-known name first would otherwise keep the icon off the
// tray for the whole run; the connection's unique name is the item's alone, and watchers take it
// with the item at its usual path.
void OnNameLost(GDBusConnection*, const gchar*, gpointer data) {
  auto& s = *static_cast<State*>(data);
  const char* unique = g_dbus_connection_get_unique_name(s.bus);
  if (s.nameAcquired || !unique || g_dbus_connection_is_closed(s.bus)) {
    s.Refuse("the item lost its name " + s.name + " on the session bus");
    return;
  }
  if (s.events.note) s.events.note("the bus name " + s.name + " is another program's; the item registers as " + unique);
  s.name = unique;
  Register(s);
}

}  // namespace

SniItem::SniItem(GDBusConnection* bus, const std::string& watcher, GdkPixbuf* picture, const std::string& tip,
                 std::vector<SniMenuEntry> menu, SniEvents events)
    : state(std::make_unique<State>()) {
  State& s = *state;
  s.bus = G_DBUS_CONNECTION(g_object_ref(bus));
  s.watcher = watcher;
  s.picture = picture ? GDK_PIXBUF(g_object_ref(picture)) : nullptr;
  s.tip = tip;
  s.events = std::move(events);

  s.menuServer = dbusmenu_server_new(kMenuPath);
  s.menuRoot = dbusmenu_menuitem_new();
  for (const SniMenuEntry& entry : menu) {
    DbusmenuMenuitem* item = dbusmenu_menuitem_new();
    dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, MenuLabel(entry.label).c_str());
    g_object_set_data(G_OBJECT(item), "vorlund.command", GINT_TO_POINTER(entry.command));
    g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(&OnMenuActivated), &s);
    dbusmenu_menuitem_child_append(s.menuRoot, item);
    g_object_unref(item);
  }
  dbusmenu_server_set_root(s.menuServer, s.menuRoot);

  s.object = g_dbus_connection_register_object(s.bus, kItemPath, ItemInterface(), &kItemTable, &s, nullptr, nullptr);
  const char* signals[2] = {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"};
  for (int i = 0; i < 2; ++i)
    s.hostSignals[i] = g_dbus_connection_signal_subscribe(s.bus, s.watcher.c_str(), kWatcherInterface, signals[i],
                                                          kWatcherPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                          &OnHostSignal, &s, nullptr);
  static int items = 0;
  s.name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++items);
  if (!s.object) {
    s.Refuse("the item's object could not be exported");
    return;
  }
  s.owner = g_bus_own_name_on_connection(s.bus, s.name.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, &OnNameAcquired,
                                         &OnNameLost, &s, nullptr);
}

SniItem::~SniItem() {
  State& s = *state;
  g_cancellable_cancel(s.cancel);
  if (s.owner) g_bus_unown_name(s.owner);
  for (guint id : s.hostSignals)
    if (id) g_dbus_connection_signal_unsubscribe(s.bus, id);
  if (s.object) g_dbus_connection_unregister_object(s.bus, s.object);
  g_clear_object(&s.menuServer);
  g_clear_object(&s.menuRoot);
  g_clear_object(&s.picture);
  g_object_unref(s.cancel);
  g_object_unref(s.bus);
}

bool SniItem::IsShown() const { return state->registered && state->host; }
