// Linux: pages' notifications sent to the desktop's notification service with GDBus.
#include "login/desktop_notification_linux.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <string>

#include "local/string_ids.h"
#include "platform/debug_output.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "ui/session_bus_linux.h"

namespace desktop_notification {

namespace {

// Passes a page's notification to the desktop's notification service over the session bus. Show
// sends the request without waiting for the answer, OnSent later stores the service's id on the
// notification object, and OnClosedByPage reads it from there to have the desktop close it. The
// object is the only link between these steps, and it carries an id only once the reply has come.
constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";

// The connection is made at the first call and kept for the process. A failure is kept as well, so
// later calls do not try again.
GDBusConnection* Bus() {
  static GDBusConnection* bus =
      ui::SessionBusExists() ? g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr) : nullptr;
  return bus;
}

// The cut is made on the decoded text, so it cannot split a UTF-8 sequence; a null value becomes
// empty text.
std::string Cut(const char* value, unsigned units) {
  return text::ToUtf8(text::CutToUtf16Units(text::FromUtf8(value ? value : ""), units));
}

// The service's id for the notification, kept on the notification object once it is known.
void OnSent(GObject* source, GAsyncResult* result, gpointer data) {
  auto* notification = static_cast<WebKitNotification*>(data);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply) {
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    g_object_set_data(G_OBJECT(notification), "vorlund.notification-id", GUINT_TO_POINTER(id));
    g_variant_unref(reply);
  } else {
    DebugOutput(L"notification not shown: " + text::FromUtf8(error->message));
    g_error_free(error);
  }
  // Gives back the reference Show took for this call, after success and failure alike.
  g_object_unref(notification);
}

void OnClosedByPage(WebKitNotification* notification, gpointer) {
  guint32 id = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(notification), "vorlund.notification-id"));
  // Zero means that no id has been stored, so there is nothing the service could be asked to
  // close.
  if (!id || !Bus()) return;
  g_dbus_connection_call(Bus(), kService, kPath, kService, "CloseNotification", g_variant_new("(u)", id), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

}  // namespace

bool Show(WebKitNotification* notification) {
  if (!Bus()) return false;
  const std::string title = Cut(webkit_notification_get_title(notification), kMostTitle);
  const std::string body = Cut(webkit_notification_get_body(notification), kMostBody);
  // Services that read markup in the body must show the page's text as it is.
  gchar* escaped = g_markup_escape_text(body.c_str(), -1);
  const std::string app = text::ToUtf8(resources::LoadText(IDS_WINDOW_TITLE));
  // The 0 replaces no earlier notification, the null pointers give empty lists of actions and
  // hints, and -1 leaves the display time to the service. The strings are copied, so escaped can
  // be freed right after.
  GVariant* arguments = g_variant_new("(susssasa{sv}i)", app.c_str(), 0u, "", title.c_str(), escaped, nullptr,
                                      nullptr, -1);
  g_free(escaped);
  g_signal_connect(notification, "closed", G_CALLBACK(&OnClosedByPage), nullptr);
  // The extra reference keeps the notification alive until OnSent runs, even if the page drops it
  // first.
  g_dbus_connection_call(Bus(), kService, kPath, kService, "Notify", arguments, G_VARIANT_TYPE("(u)"),
                         G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &OnSent, g_object_ref(notification));
  // True means the request was sent; a refusal by the service shows up only in OnSent's debug
  // output.
  return true;
}

}  // namespace desktop_notification
