// Whether the session has a message bus to talk to, asked without starting one.
#pragma once

#include <glib.h>

namespace ui {

// The bus the session names, or the user's bus socket. GIO would otherwise start a bus of its own
// (autolaunch), which outlives the program and serves nobody.
inline bool SessionBusExists() {
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  gchar* socket = g_build_filename(g_get_user_runtime_dir(), "bus", nullptr);
  const bool there = g_file_test(socket, G_FILE_TEST_EXISTS);
  g_free(socket);
  return there;
}

}  // namespace ui
