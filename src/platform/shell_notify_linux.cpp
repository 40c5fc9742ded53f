// Shell change notices on Linux: desktops and file managers watch their folders (inotify), so a
// removal needs no notice of its own.
#include "platform/shell_notify.h"

namespace shell_notify {

void FolderRemoved(const std::wstring&) {}

void FolderUpdated(const std::wstring&) {}

}  // namespace shell_notify
