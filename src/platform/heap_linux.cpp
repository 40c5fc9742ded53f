// The heap on Linux: glibc's allocator, asked from GLib's main loop.
#include "platform/heap.h"

#include <glib.h>
#include <malloc.h>

#include "platform/timeline.h"

namespace heap {

void ReturnFreePagesLater(unsigned ms) {
  g_timeout_add(ms, [](gpointer) -> gboolean {
    malloc_trim(0);
    TimelineMark(L"free heap pages returned");
    return G_SOURCE_REMOVE;
  }, nullptr);
}

}  // namespace heap
