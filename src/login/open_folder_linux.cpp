// Linux: a folder shown through the desktop portal, or through its default application.
#include "login/open_folder_linux.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include "platform/debug_output.h"
#include "platform/text.h"
#include "ui/session_bus_linux.h"

namespace open_folder {

namespace {

void ShowWithDefaultApp(const std::string& folder) {
  gchar* uri = g_filename_to_uri(folder.c_str(), nullptr, nullptr);
  GError* error = nullptr;
  if (!uri || !g_app_info_launch_default_for_uri(uri, nullptr, &error))
    DebugOutput(L"download folder: cannot be opened: " + text::FromUtf8(error ? error->message : folder));
  g_clear_error(&error);
  g_free(uri);
}

// The portal answered with a request handle, or failed (no portal on the bus, an old one without
// OpenDirectory): then the default application is asked.
void OnPortalAnswer(GObject* source, GAsyncResult* result, gpointer data) {
  std::string* folder = static_cast<std::string*>(data);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source), nullptr, result, &error);
  if (reply) {
    g_variant_unref(reply);
  } else {
    ShowWithDefaultApp(*folder);
    g_error_free(error);
  }
  delete folder;
}

}  // namespace

void Show(const std::string& folder) {
  GDBusConnection* bus = ui::SessionBusExists() ? g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr) : nullptr;
  const int fd = bus ? open(folder.c_str(), O_PATH | O_CLOEXEC | O_DIRECTORY) : -1;
  if (fd < 0) {
    if (bus) g_object_unref(bus);
    ShowWithDefaultApp(folder);
    return;
  }
  GUnixFDList* fds = g_unix_fd_list_new_from_array(&fd, 1);  // takes the descriptor
  g_dbus_connection_call_with_unix_fd_list(
      bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.OpenURI",
      "OpenDirectory", g_variant_new("(sha{sv})", "", 0, nullptr), G_VARIANT_TYPE("(o)"),
      G_DBUS_CALL_FLAGS_NONE, 10000, fds, nullptr, &OnPortalAnswer, new std::string(folder));
  g_object_unref(fds);
  g_object_unref(bus);
}

}  // namespace open_folder
