// The freedesktop trash on Linux, through GIO.
#include "platform/trash.h"

#include <gio/gio.h>

#include "platform/files.h"
#include "platform/text.h"

// Hands the path to GIO's trash call and reports only success or failure; an empty path fails at
// once.
bool ShellDeletePath(const std::wstring& path) {
  if (path.empty()) return false;
  GFile* file = g_file_new_for_path(text::ToUtf8(files::NativePath(path)).c_str());
  bool ok = g_file_trash(file, nullptr, nullptr);
  g_object_unref(file);
  return ok;
}
