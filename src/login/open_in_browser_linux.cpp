// Linux: web addresses to the player's default browser, through the portal or the desktop.
#include "login/open_in_browser_linux.h"

#include <gio/gio.h>

#include "platform/debug_output.h"
#include "platform/text.h"
#include "ui/session_bus_linux.h"

namespace open_in_browser {

namespace {

void Say(const std::string& line) { DebugOutput(text::FromUtf8(line)); }

// The desktop's handler for http(s) as GIO knows it from the mime lists, else xdg-open, which
// also asks the running desktop (a session whose lists name no browser).
void OpenThroughDesktop(const std::string& address) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) {
    Say("default browser: desktop handler " + address);
    return;
  }
  Say(std::string("default browser: no desktop handler (") + error->message + ")");
  g_clear_error(&error);
  const gchar* argv[] = {"xdg-open", address.c_str(), nullptr};
  if (g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr,
                    GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL), nullptr, nullptr, nullptr,
                    &error)) {
    Say("default browser: xdg-open " + address);
    return;
  }
  Say(std::string("default browser: nothing could open ") + address + " (" + error->message + ")");
  g_clear_error(&error);
}

void OnPortalAnswered(GObject* bus, GAsyncResult* result, gpointer data) {
  std::string address(static_cast<char*>(data));
  g_free(data);
  GError* error = nullptr;
  GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (answer) {
    g_variant_unref(answer);
    Say("default browser: portal " + address);
    return;
  }
  Say(std::string("default browser: no portal (") + error->message + ")");
  g_clear_error(&error);
  OpenThroughDesktop(address);
}

}  // namespace

void Open(const std::string& address) {
  const bool web = g_str_has_prefix(address.c_str(), "http://") || g_str_has_prefix(address.c_str(), "https://");
  if (!web) {
    Say("default browser: refused " + address);
    return;
  }
  // Without a session bus GIO would start one of its own that outlives the launcher.
  GDBusConnection* bus = ui::SessionBusExists() ? g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr) : nullptr;
  if (!bus) {
    OpenThroughDesktop(address);
    return;
  }
  // The portal is asked in every case: where none runs, the bus answers at once that the name
  // has no owner and cannot be started.
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_dbus_connection_call(bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                         "org.freedesktop.portal.OpenURI", "OpenURI",
                         g_variant_new("(ssa{sv})", "", address.c_str(), &options), G_VARIANT_TYPE("(o)"),
                         G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &OnPortalAnswered, g_strdup(address.c_str()));
  g_object_unref(bus);
}

}  // namespace open_in_browser
