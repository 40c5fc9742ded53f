// The GlobalShortcuts portal's client: one session for the program's hotkeys, bound with their
// preferred triggers, and the portal's Activated signals. Everything the portal sends is checked:
// it must come from the portal's own connection, for our session, with the documented types.
#include "ui/hotkey_portal_linux.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "platform/debug_output.h"
#include "platform/text.h"
#include "ui/session_bus_linux.h"

namespace ui::portal {

namespace {

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPath[] = "/org/freedesktop/portal/desktop";
constexpr char kInterface[] = "org.freedesktop.portal.GlobalShortcuts";

struct Client {
  std::vector<Shortcut> wanted;  // what the program asks for
  std::vector<Shortcut> asked;   // what the current session was asked for
  Events events;
  GDBusConnection* bus = nullptr;
  bool connecting = false;
  guint watch = 0;
  std::string owner;    // the portal's unique name while it is there
  bool offers = false;  // it has the GlobalShortcuts interface
  guint flush = 0;
  unsigned generation = 0;  // answers for an older session are dropped
  std::string session;      // the session's object path once the portal made it
  guint signals[2] = {0, 0};
  unsigned tokens = 0;
};

Client& C() {
  static Client client;
  return client;
}

void Log(const std::string& line) { DebugOutput(text::FromUtf8("hotkeys: " + line)); }

// The form both the preferred trigger and the desktop's description of a key reduce to.
std::string KeyForm(std::string key) {
  key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (std::size_t at; (at = key.find("CONTROL")) != std::string::npos;) key.replace(at, 7, "CTRL");
  return key;
}

// One request of the portal: its Response signal on the request object, heard from before the
// call, for the session generation that made it. Shared by the call and the subscription, as the
// Response may come before the call's reply.
struct Request {
  unsigned generation;
  void (*handler)(guint32 response, GVariant* results);
  guint signal = 0;
  bool answered = false;
};
using RequestRef = std::shared_ptr<Request>;

void StopListening(Request& request) {
  if (request.signal && C().bus) g_dbus_connection_signal_unsubscribe(C().bus, request.signal);
  request.signal = 0;
}

void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                gpointer data) {
  RequestRef request = *static_cast<RequestRef*>(data);
  if (request->answered) return;
  request->answered = true;
  StopListening(*request);
  if (request->generation == C().generation && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) {
    guint32 response = 0;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    request->handler(response, results);
    g_variant_unref(results);
  }
}

void ListenForResponse(const std::string& path, const RequestRef& request) {
  request->signal = g_dbus_connection_signal_subscribe(
      C().bus, C().owner.c_str(), "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, &OnResponse, new RequestRef(request), [](gpointer p) { delete static_cast<RequestRef*>(p); });
}

struct Call {
  std::string predicted;
  RequestRef request;
};

// The call's answer is the request's path; an older portal may pick another path than the one
// the token predicts, and then its Response is listened for there.
void OnRequestCall(GObject* bus, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Call> call(static_cast<Call*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (!reply) {
    Log(std::string("the desktop portal refused the call: ") + error->message);
    g_error_free(error);
    StopListening(*call->request);
    if (!call->request->answered && call->request->generation == C().generation) {
      call->request->answered = true;
      GVariant* none = g_variant_ref_sink(g_variant_new("a{sv}", nullptr));
      call->request->handler(2, none);
      g_variant_unref(none);
    }
    return;
  }
  const gchar* path = nullptr;
  g_variant_get(reply, "(&o)", &path);
  if (call->predicted != path && !call->request->answered && call->request->generation == C().generation) {
    StopListening(*call->request);
    ListenForResponse(path, call->request);
  }
  g_variant_unref(reply);
}

// Calls `method` with `arguments`, whose last member is the options, to which the handle token
// is added.
void Ask(const char* method, GVariantBuilder* arguments, GVariantBuilder* options,
         void (*handler)(guint32, GVariant*)) {
  Client& c = C();
  const std::string token = "vorlund" + std::to_string(++c.tokens);
  g_variant_builder_add(options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add_value(arguments, g_variant_builder_end(options));
  std::string sender = g_dbus_connection_get_unique_name(c.bus) + 1;  // without the ':'
  std::replace(sender.begin(), sender.end(), '.', '_');
  auto* call = new Call{std::string(kPath) + "/request/" + sender + "/" + token,
                        std::make_shared<Request>(Request{c.generation, handler})};
  ListenForResponse(call->predicted, call->request);
  g_dbus_connection_call(c.bus, c.owner.c_str(), kPath, kInterface, method, g_variant_builder_end(arguments),
                         G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &OnRequestCall, call);
}

// The shortcuts the desktop says are bound; a refusal and a key other than the preferred one are
// logged with what was bound.
void Report(GVariant* shortcuts) {
  Client& c = C();
  std::set<std::string> bound;
  GVariantIter iter;
  const gchar* id = nullptr;
  GVariant* properties = nullptr;
  g_variant_iter_init(&iter, shortcuts);
  while (g_variant_iter_loop(&iter, "(&s@a{sv})", &id, &properties)) {
    auto wanted = std::find_if(c.asked.begin(), c.asked.end(), [&](const Shortcut& s) { return s.id == id; });
    if (wanted == c.asked.end()) continue;
    bound.insert(id);
    const gchar* trigger = nullptr;
    if (!g_variant_lookup(properties, "trigger_description", "&s", &trigger)) trigger = "";
    if (KeyForm(trigger) != KeyForm(wanted->trigger))
      Log("the desktop bound " + wanted->description + " to \"" + trigger + "\", not to " + wanted->trigger);
  }
  for (const Shortcut& s : c.asked)
    if (!bound.count(s.id)) Log("the desktop did not bind " + s.description + " (" + s.trigger + ")");
  if (c.events.bound) c.events.bound(bound);
}

void OnBound(guint32 response, GVariant* results) {
  Client& c = C();
  if (response != 0) {
    Log("the desktop refused the global shortcuts (response " + std::to_string(response) + ")");
    if (c.events.bound) c.events.bound({});
    return;
  }
  GVariant* shortcuts = g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
  if (!shortcuts) {
    Log("the desktop's answer to binding names no shortcuts");
    if (c.events.bound) c.events.bound({});
    return;
  }
  Report(shortcuts);
  g_variant_unref(shortcuts);
}

// The set of shortcuts asked for, as one text: what the player is asked about once.
std::string AskedSet(const std::vector<Shortcut>& shortcuts) {
  std::vector<std::string> parts;
  for (const Shortcut& s : shortcuts) parts.push_back(s.id + "=" + s.trigger);
  std::sort(parts.begin(), parts.end());
  std::string set;
  for (const std::string& part : parts) set += (set.empty() ? "" : ";") + part;
  return set;
}

void AskToBind() {
  Client& c = C();
  GVariantBuilder arguments, list, options;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_TUPLE);
  g_variant_builder_add(&arguments, "o", c.session.c_str());
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa{sv})"));
  for (const Shortcut& s : c.asked) {
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&properties, "{sv}", "description", g_variant_new_string(s.description.c_str()));
    g_variant_builder_add(&properties, "{sv}", "preferred_trigger", g_variant_new_string(s.trigger.c_str()));
    g_variant_builder_add(&list, "(s@a{sv})", s.id.c_str(), g_variant_builder_end(&properties));
  }
  g_variant_builder_add_value(&arguments, g_variant_builder_end(&list));
  g_variant_builder_add(&arguments, "s", c.asked.empty() ? "" : c.asked.front().parentWindow.c_str());
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  Ask("BindShortcuts", &arguments, &options, &OnBound);
}

// What the desktop already holds for this program. Binding opens the desktop's own dialog (or
// its settings) over the game, so it is asked only when something is missing, and only once for
// a set of shortcuts: a desktop that forgets programs without an application id would otherwise
// be asked at every start.
void OnListed(guint32 response, GVariant* results) {
  Client& c = C();
  GVariant* shortcuts = response == 0 ? g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})")) : nullptr;
  std::set<std::string> held;
  if (shortcuts) {
    GVariantIter iter;
    const gchar* id = nullptr;
    g_variant_iter_init(&iter, shortcuts);
    while (g_variant_iter_loop(&iter, "(&s@a{sv})", &id, nullptr)) held.insert(id);
  }
  const bool all = std::all_of(c.asked.begin(), c.asked.end(), [&](const Shortcut& s) { return held.count(s.id) > 0; });
  if (!all && (!c.events.mayAsk || c.events.mayAsk(AskedSet(c.asked)))) {
    if (shortcuts) g_variant_unref(shortcuts);
    return AskToBind();
  }
  if (!all) Log("the desktop was asked for these shortcuts before and does not hold them all; not asking again");
  if (shortcuts) {
    Report(shortcuts);
    g_variant_unref(shortcuts);
  } else if (c.events.bound) {
    c.events.bound({});
  }
}

void OnSessionCreated(guint32 response, GVariant* results) {
  Client& c = C();
  const gchar* handle = nullptr;
  if (response != 0) {
    Log("the desktop portal refused a shortcuts session (response " + std::to_string(response) + ")");
    if (c.events.bound) c.events.bound({});
    return;
  }
  // The portal documents a string; an object path is taken as well.
  GVariant* value = g_variant_lookup_value(results, "session_handle", nullptr);
  if (value && (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) || g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH)))
    handle = g_variant_get_string(value, nullptr);
  if (!handle || !g_variant_is_object_path(handle)) {
    Log("the desktop portal's session has no usable handle");
    if (value) g_variant_unref(value);
    if (c.events.bound) c.events.bound({});
    return;
  }
  c.session = handle;
  g_variant_unref(value);
  GVariantBuilder arguments, options;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_TUPLE);
  g_variant_builder_add(&arguments, "o", c.session.c_str());
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  Ask("ListShortcuts", &arguments, &options, &OnListed);
}

void CloseSession() {
  Client& c = C();
  if (c.session.empty()) return;
  g_dbus_connection_call(c.bus, c.owner.c_str(), c.session.c_str(), "org.freedesktop.portal.Session", "Close", nullptr,
                         nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  c.session.clear();
}

// A new session for what the program wants now; answers for the old one are dropped.
void StartSession() {
  Client& c = C();
  if (!c.offers || c.owner.empty()) return;
  CloseSession();
  ++c.generation;
  c.asked = c.wanted;
  if (c.asked.empty()) {
    if (c.events.bound) c.events.bound({});
    return;
  }
  GVariantBuilder arguments, options;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_TUPLE);
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  const std::string token = "vorlund_session" + std::to_string(c.generation);
  g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(token.c_str()));
  Ask("CreateSession", &arguments, &options, &OnSessionCreated);
}

void OnPortalSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GVariant* parameters,
                    gpointer) {
  Client& c = C();
  if (g_strcmp0(name, "Activated") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) {
    const gchar *session = nullptr, *id = nullptr;
    g_variant_get(parameters, "(&o&sta{sv})", &session, &id, nullptr, nullptr);
    const bool ours = !c.session.empty() && c.session == session &&
                      std::any_of(c.asked.begin(), c.asked.end(), [&](const Shortcut& s) { return s.id == id; });
    if (ours && c.events.activated) c.events.activated(id);
  } else if (g_strcmp0(name, "ShortcutsChanged") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(oa(sa{sv}))"))) {
    const gchar* session = nullptr;
    GVariant* shortcuts = nullptr;
    g_variant_get(parameters, "(&o@a(sa{sv}))", &session, &shortcuts);
    if (!c.session.empty() && c.session == session) Report(shortcuts);
    g_variant_unref(shortcuts);
  }
}

// The portal has global shortcuts when it has their interface's version.
void OnVersion(GObject* bus, GAsyncResult* result, gpointer) {
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
  Client& c = C();
  if (!reply) {  // no such interface: the X grabs stay
    Log("the desktop portal offers no global shortcuts: the hotkeys stay X key grabs");
    if (c.events.bound) c.events.bound({});
    return;
  }
  GVariant* version = nullptr;
  g_variant_get(reply, "(v)", &version);
  c.offers = g_variant_is_of_type(version, G_VARIANT_TYPE_UINT32) && !c.owner.empty();
  g_variant_unref(version);
  g_variant_unref(reply);
  StartSession();
}

void OnPortalAppeared(GDBusConnection* bus, const gchar*, const gchar* owner, gpointer) {
  Client& c = C();
  c.owner = owner;
  c.session.clear();
  const char* names[2] = {"Activated", "ShortcutsChanged"};
  for (int i = 0; i < 2; ++i)
    c.signals[i] = g_dbus_connection_signal_subscribe(bus, owner, kInterface, names[i], kPath, nullptr,
                                                      G_DBUS_SIGNAL_FLAGS_NONE, &OnPortalSignal, nullptr, nullptr);
  g_dbus_connection_call(bus, owner, kPath, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kInterface, "version"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
                         -1, nullptr, &OnVersion, nullptr);
}

// Without the portal its bindings are gone: the hotkeys go back to what X grants.
void OnPortalVanished(GDBusConnection* bus, const gchar*, gpointer) {
  Client& c = C();
  for (guint& signal : c.signals) {
    if (signal && bus) g_dbus_connection_signal_unsubscribe(bus, signal);
    signal = 0;
  }
  c.owner.clear();
  c.offers = false;
  c.session.clear();
  ++c.generation;
  if (c.events.bound) c.events.bound({});
}

void OnBus(GObject*, GAsyncResult* result, gpointer) {
  Client& c = C();
  c.connecting = false;
  c.bus = g_bus_get_finish(result, nullptr);
  if (!c.bus) {
    if (c.events.bound) c.events.bound({});
    return;
  }
  c.watch = g_bus_watch_name_on_connection(c.bus, kPortal, G_BUS_NAME_WATCHER_FLAGS_AUTO_START, &OnPortalAppeared,
                                           &OnPortalVanished, nullptr, nullptr);
}

gboolean Flush(gpointer) {
  Client& c = C();
  c.flush = 0;
  if (!c.bus) {
    if (!c.connecting && SessionBusExists()) {
      c.connecting = true;
      g_bus_get(G_BUS_TYPE_SESSION, nullptr, &OnBus, nullptr);
    } else if (!c.connecting && c.events.bound) {
      c.events.bound({});
    }
    return G_SOURCE_REMOVE;
  }
  const bool same = c.wanted.size() == c.asked.size() &&
                    std::equal(c.wanted.begin(), c.wanted.end(), c.asked.begin(), [](const Shortcut& a, const Shortcut& b) {
                      return a.id == b.id && a.trigger == b.trigger;
                    });
  if (!same) StartSession();
  return G_SOURCE_REMOVE;
}

}  // namespace

void Bind(std::vector<Shortcut> shortcuts, Events events) {
  Client& c = C();
  c.wanted = std::move(shortcuts);
  c.events = std::move(events);
  if (!c.flush) c.flush = g_idle_add(&Flush, nullptr);
}

}  // namespace ui::portal
