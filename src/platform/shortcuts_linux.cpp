// Shortcuts on Linux: desktop entries (freedesktop.org desktop entry format, version 1.4) named like the .lnk files,
// with the target and its arguments in Exec. Icons are named from the icon theme, where an .ico
// icon is put in each of its sizes; the target's own icon is the program's (app_icons). An
// entry that starts the program's windows names their class, so that docks group them with it.
#include "platform/shortcuts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <glib.h>

#include <vector>

#include "platform/desktop_names_linux.h"
#include "platform/files.h"
#include "platform/icon_theme_linux.h"
#include "platform/text.h"

namespace shortcuts {

namespace {

// A string value of a desktop entry: backslash and control characters escaped.
std::string EscapeValue(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// One argument of Exec: '%' doubled (it starts field codes); quoted when it holds a reserved
// character, with '"', '`', '$' and '\' escaped inside the quotes.
std::string ExecArgument(const std::string& argument) {
  const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
  bool quote = argument.empty() || argument.find_first_of(reserved) != std::string::npos;
  std::string out = quote ? "\"" : "";
  for (char c : argument) {
    if (c == '%') out += "%%";
    else if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += std::string("\\") + c;
    else out += c;
  }
  return quote ? out + "\"" : out;
}

// The icon theme's name for an .ico file, which is put into the theme under that name; any other
// icon, or an .ico that cannot be read, is named by its path as it is.
std::string DesktopIcon(const std::string& icon) {
  if (icon.empty()) return desktop_names::kIconName;
  if (!g_str_has_suffix(icon.c_str(), ".ico") && !g_str_has_suffix(icon.c_str(), ".ICO")) return icon;
  gchar* base = g_path_get_basename(icon.c_str());
  std::string stem = base;
  g_free(base);
  stem.resize(stem.size() - 4);
  gchar* lower = g_ascii_strdown(stem.c_str(), -1);
  const std::string name = std::string(desktop_names::kIconName) + "-" + lower;
  g_free(lower);
  gchar* data = nullptr;
  gsize size = 0;
  if (!g_file_get_contents(icon.c_str(), &data, &size, nullptr)) return icon;
  const std::vector<unsigned char> bytes(data, data + size);
  g_free(data);
  return icon_theme::Install(name, bytes) ? name : icon;
}

// Writes beside the file and renames, so a desktop watching the folder never reads half of it.
bool WriteWhole(const std::string& path, const std::string& contents) {
  std::string temp = path + ".new-" + std::to_string(getpid());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (fd < 0) return false;
  bool ok = write(fd, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size());
  // Launchers on a desktop run only when they may be executed.
  ok = fchmod(fd, 0755) == 0 && ok;
  ok = close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace

bool Save(const std::wstring& path, const Shortcut& shortcut) {
  std::string file = text::ToUtf8(files::NativePath(path));
  std::string name = text::ToUtf8(files::FileNameOf(path));
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  if (file.empty() || shortcut.target.empty()) return false;

  std::string exec = ExecArgument(text::ToUtf8(files::NativePath(shortcut.target)));
  // The arguments are one command-line text; the program reads them back joined by spaces.
  std::string arguments = text::ToUtf8(shortcut.arguments);
  for (std::size_t start = 0; start < arguments.size();) {
    std::size_t cut = arguments.find(' ', start);
    if (cut == std::string::npos) cut = arguments.size();
    if (cut > start) exec += " " + ExecArgument(arguments.substr(start, cut - start));
    start = cut + 1;
  }
  std::string entry = "[Desktop Entry]\nVersion=1.4\nType=Application\n";
  entry += "Name=" + EscapeValue(name) + "\n";
  entry += "Exec=" + EscapeValue(exec) + "\n";
  const std::string icon = shortcut.iconPath.empty() ? "" : text::ToUtf8(files::NativePath(shortcut.iconPath));
  entry += "Icon=" + EscapeValue(DesktopIcon(icon)) + "\n";
  entry += "Terminal=false\n";
  entry += "Categories=Game;\n";
  if (shortcut.startsWindows) entry += std::string("StartupWMClass=") + desktop_names::kWindowClass + "\n";
  return WriteWhole(file, entry);
}

}  // namespace shortcuts
