// Special folders on Linux: the XDG base and user directories.
#include "platform/shell_folders.h"

#include <cstdlib>
#include <string>

#include <glib.h>

#include "platform/text.h"

namespace shell_folders {

namespace {

// Read at each call (not GLib's cached copy) so that a changed environment is seen.
std::string DataHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return data;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share";
  return std::string();
}

}  // namespace

const wchar_t* const kShortcutExtension = L".desktop";

std::wstring AppData() { return text::FromUtf8(DataHome()); }

void MakeMissingBaseFolders() {
  std::string data = DataHome();
  if (data.empty()) return;
  g_mkdir_with_parents(data.c_str(), 0700);
  g_mkdir_with_parents((data + "/applications").c_str(), 0700);
}

std::wstring Desktop() {
  g_reload_user_special_dirs_cache();
  const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
  if (desktop) return text::FromUtf8(desktop);
  const char* home = std::getenv("HOME");
  return home && home[0] == '/' ? text::FromUtf8(std::string(home) + "/Desktop") : std::wstring();
}

std::wstring ProgramMenu() {
  std::string data = DataHome();
  return data.empty() ? std::wstring() : text::FromUtf8(data + "/applications");
}

}  // namespace shell_folders
