// Linux: the main loop run from inside a handler, while the user-interface thread waits for an
// answer that comes through it (a window manager's, a web process's).
#pragma once

#include <glib.h>

namespace ui {

// Runs the main loop until `done` holds or `ms` milliseconds have passed; sleeps a moment
// whenever nothing is pending, so that the wait does not spin.
template <class Done>
void RunLoopUntil(Done done, int ms) {
  const gint64 end = g_get_monotonic_time() + gint64(ms) * 1000;
  while (!done() && g_get_monotonic_time() < end)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
}

}  // namespace ui
