// The client of KDE's kglobalaccel: each action registered, its default key set, and the key the
// service keeps (the player's own, when the player changed it) read back from the answer. Its
// globalShortcutPressed signals are taken only from the service's own connection, for our component
// and for an action we registered.
#include "ui/hotkey_kglobalaccel_linux.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/debug_output.h"
#include "platform/text.h"
#include "ui/session_bus_linux.h"

namespace ui::kglobalaccel {

namespace {

constexpr char kService[] = "org.kde.kglobalaccel";
constexpr char kPath[] = "/kglobalaccel";
constexpr char kInterface[] = "org.kde.KGlobalAccel";
constexpr char kComponentInterface[] = "org.kde.kglobalaccel.Component";
// setShortcut's flags: the default key only; the action is there now; the key given wins over a
// stored one (not used: the stored key is the player's choice).
constexpr guint32 kIsDefault = 1, kSetPresent = 2;
constexpr gsize kLongestName = 256;  // bound on the names in a signal

struct Client {
  std::string component, componentFriendly;
  std::vector<Action> wanted;
  std::vector<Action> registered;  // what the service was last given
  Events events;
  GDBusConnection* bus = nullptr;
  bool connecting = false;
  bool told = false;  // `service` was called at least once
  guint watch = 0;
  std::string owner;
  guint signal = 0;
  guint flush = 0;
  unsigned generation = 0;  // answers for an older registration are dropped
  std::size_t waiting = 0;
  std::set<std::string> bound;
};

Client& C() {
  static Client client;
  return client;
}

void Log(const std::string& line) { DebugOutput(text::FromUtf8("hotkeys: kglobalaccel: " + line)); }

void Tell(bool present) {
  Client& c = C();
  c.told = true;
  if (c.events.service) c.events.service(present);
}

// The service names an action by these four: component, action, and their friendly names.
GVariant* ActionId(const Client& c, const Action& a) {
  const gchar* parts[] = {c.component.c_str(), a.name.c_str(), c.componentFriendly.c_str(), a.friendlyName.c_str()};
  return g_variant_new_strv(parts, 4);
}

void Send(const char* method, GVariant* arguments, GAsyncReadyCallback done = nullptr, gpointer data = nullptr) {
  Client& c = C();
  g_dbus_connection_call(c.bus, c.owner.c_str(), kPath, kInterface, method, arguments,
                         done ? G_VARIANT_TYPE("(ai)") : nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, done, data);
}

struct Answer {
  unsigned generation;
  std::string action;
  int key;
};

// The keys the service holds for the action, after our default; none or 0 means none.
void OnShortcutSet(GObject* bus, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  Client& c = C();
  if (answer->generation != c.generation) {
    if (reply) g_variant_unref(reply);
    if (error) g_error_free(error);
    return;
  }
  if (!reply) {
    Log("the service refused " + answer->action + ": " + error->message);
    g_error_free(error);
  } else {
    GVariant* keys = g_variant_get_child_value(reply, 0);
    gsize count = 0;
    const gint32* key = static_cast<const gint32*>(g_variant_get_fixed_array(keys, &count, sizeof(gint32)));
    const bool any = std::any_of(key, key + count, [](gint32 k) { return k != 0; });
    if (any) c.bound.insert(answer->action);
    if (!any) Log("the service binds no key to " + answer->action);
    else if (key[0] != answer->key) Log("the service keeps the player's key for " + answer->action);
    g_variant_unref(keys);
    g_variant_unref(reply);
  }
  if (--c.waiting == 0 && c.events.bound) c.events.bound(c.bound);
}

// Actions given before and not wanted now stop holding their keys.
void Deactivate(const std::vector<Action>& gone) {
  Client& c = C();
  for (const Action& a : gone) Send("setInactive", g_variant_new("(@as)", ActionId(c, a)));
  if (!gone.empty()) g_dbus_connection_flush_sync(c.bus, nullptr, nullptr);  // the program may end now
}

// Each action in order (the service answers one connection's calls in order): registered, its
// default set, then made present, which keeps a stored key and answers with the key in force.
void Register() {
  Client& c = C();
  ++c.generation;
  std::vector<Action> gone;
  for (const Action& old : c.registered)
    if (std::none_of(c.wanted.begin(), c.wanted.end(), [&](const Action& a) { return a.name == old.name; }))
      gone.push_back(old);
  Deactivate(gone);
  c.registered = c.wanted;
  c.bound.clear();
  c.waiting = c.wanted.size();
  if (c.wanted.empty()) {
    if (c.events.bound) c.events.bound({});
    return;
  }
  for (const Action& a : c.wanted) {
    const gint32 key = a.key;
    Send("doRegister", g_variant_new("(@as)", ActionId(c, a)));
    auto keys = [&] { return g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, &key, 1, sizeof key); };
    Send("setShortcut", g_variant_new("(@as@aiu)", ActionId(c, a), keys(), kIsDefault));
    Send("setShortcut", g_variant_new("(@as@aiu)", ActionId(c, a), keys(), kSetPresent), &OnShortcutSet,
         new Answer{c.generation, a.name, a.key});
  }
}

void OnPressed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               gpointer) {
  Client& c = C();
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssx)"))) return;
  const gchar *component = nullptr, *action = nullptr;
  gint64 timestamp = 0;
  g_variant_get(parameters, "(&s&sx)", &component, &action, &timestamp);
  if (strnlen(component, kLongestName) == kLongestName || strnlen(action, kLongestName) == kLongestName) return;
  if (c.component != component || !c.bound.count(action)) return;
  if (c.events.pressed) c.events.pressed(action);
}

void OnServiceAppeared(GDBusConnection* bus, const gchar*, const gchar* owner, gpointer) {
  Client& c = C();
  c.owner = owner;
  const std::string path = "/component/" + c.component;
  c.signal = g_dbus_connection_signal_subscribe(bus, owner, kComponentInterface, "globalShortcutPressed", path.c_str(),
                                                nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &OnPressed, nullptr, nullptr);
  Tell(true);
  c.registered.clear();  // a new service knows nothing of an earlier one's actions
  Register();
}

void OnServiceVanished(GDBusConnection* bus, const gchar*, gpointer) {
  Client& c = C();
  if (c.signal && bus) g_dbus_connection_signal_unsubscribe(bus, c.signal);
  c.signal = 0;
  const bool had = !c.owner.empty();
  c.owner.clear();
  c.bound.clear();
  ++c.generation;
  if (had || !c.told) Tell(false);
}

// XDG_CURRENT_DESKTOP names the desktops of the session, separated by colons; Plasma's is "KDE".
bool InPlasmaSession() {
  const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
  if (!desktops) return false;
  std::string_view rest(desktops);
  while (!rest.empty()) {
    const std::size_t end = rest.find(':');
    if (rest.substr(0, end) == "KDE") return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

void OnBus(GObject*, GAsyncResult* result, gpointer) {
  Client& c = C();
  c.connecting = false;
  c.bus = g_bus_get_finish(result, nullptr);
  if (!c.bus) return Tell(false);
  // In a Plasma session started when the bus can start it; elsewhere used only when it runs
  // already: started on GNOME it would take the keys from our own X grabs and bind nothing the
  // desktop honours. The answer says whether it is there either way.
  const GBusNameWatcherFlags start = InPlasmaSession() ? G_BUS_NAME_WATCHER_FLAGS_AUTO_START
                                                       : G_BUS_NAME_WATCHER_FLAGS_NONE;
  c.watch = g_bus_watch_name_on_connection(c.bus, kService, start, &OnServiceAppeared, &OnServiceVanished,
                                           nullptr, nullptr);
}

gboolean Flush(gpointer) {
  Client& c = C();
  c.flush = 0;
  if (!c.bus) {
    if (c.connecting) return G_SOURCE_REMOVE;
    if (!SessionBusExists()) {
      Tell(false);
      return G_SOURCE_REMOVE;
    }
    c.connecting = true;
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, &OnBus, nullptr);
    return G_SOURCE_REMOVE;
  }
  if (!c.owner.empty()) Register();
  return G_SOURCE_REMOVE;
}

}  // namespace

void Bind(std::string component, std::string componentFriendlyName, std::vector<Action> actions, Events events) {
  Client& c = C();
  c.component = std::move(component);
  c.componentFriendly = std::move(componentFriendlyName);
  c.wanted = std::move(actions);
  c.events = std::move(events);
  // With no actions left (the window is going) the keys are given up at once.
  if (c.wanted.empty() && c.bus && !c.owner.empty()) {
    Register();
    return;
  }
  if (!c.flush) c.flush = g_idle_add(&Flush, nullptr);
}

int QtKey(unsigned modifiers, unsigned vk) {
  constexpr int kShift = 0x02000000, kCtrl = 0x04000000, kAlt = 0x08000000, kKeypad = 0x20000000;
  int key = 0;
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) key = static_cast<int>(vk);  // Qt uses ASCII
  else if (vk >= 96 && vk <= 105) key = kKeypad | static_cast<int>('0' + vk - 96);
  else if (vk >= 112 && vk <= 135) key = 0x01000030 + static_cast<int>(vk - 112);  // F1 … F24
  else {
    static const std::map<unsigned, int> keys = {
        {16, 0x01000020}, {17, 0x01000021}, {18, 0x01000023}, {32, ' '},        {33, 0x01000016}, {34, 0x01000017},
        {35, 0x01000011}, {36, 0x01000010}, {37, 0x01000012}, {38, 0x01000013}, {39, 0x01000014}, {40, 0x01000015},
        {45, 0x01000006}, {46, 0x01000007}, {106, kKeypad | '*'}, {107, kKeypad | '+'}, {109, kKeypad | '-'},
        {110, kKeypad | '.'}, {111, kKeypad | '/'}, {186, ';'}, {187, '='}, {188, ','}, {189, '-'}, {190, '.'},
        {191, '/'}, {192, '`'}, {219, '['}, {220, '\\'}, {221, ']'}, {222, '\''}};
    auto it = keys.find(vk);
    if (it == keys.end()) return 0;
    key = it->second;
  }
  return key | ((modifiers & 1) ? kAlt : 0) | ((modifiers & 2) ? kCtrl : 0) | ((modifiers & 4) ? kShift : 0);
}

}  // namespace ui::kglobalaccel
