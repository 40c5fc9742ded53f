// Shortcuts on Linux: desktop entries (Desktop Entry Specification 1.4) named like the .lnk files,
// with the target and its arguments in Exec. Desktops show PNG icons, so an .ico icon is given as
// a PNG converted beside it.
#include "platform/shortcuts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/files.h"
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

long ModifiedAt(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_mtime) : -1;
}

// The PNG beside an .ico file, made again when the icon is newer; the .ico itself when no PNG
// can be had, any other icon as it is.
std::string DesktopIcon(const std::string& icon) {
  const std::string ending = ".ico";
  if (icon.size() <= ending.size() ||
      g_ascii_strcasecmp(icon.c_str() + icon.size() - ending.size(), ending.c_str()) != 0) {
    return icon;
  }
  std::string png = icon.substr(0, icon.size() - ending.size()) + ".png";
  long iconTime = ModifiedAt(icon);
  if (iconTime < 0) return ModifiedAt(png) >= 0 ? png : icon;
  if (ModifiedAt(png) >= iconTime) return png;
  GdkPixbuf* picture = gdk_pixbuf_new_from_file(icon.c_str(), nullptr);
  if (!picture) return icon;
  std::string temp = png + ".new-" + std::to_string(getpid());
  bool ok = gdk_pixbuf_save(picture, temp.c_str(), "png", nullptr, nullptr) &&
            std::rename(temp.c_str(), png.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  g_object_unref(picture);
  return ok ? png : icon;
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
  if (!shortcut.iconPath.empty()) {
    entry += "Icon=" + EscapeValue(DesktopIcon(text::ToUtf8(files::NativePath(shortcut.iconPath)))) + "\n";
  }
  entry += "Terminal=false\n";
  return WriteWhole(file, entry);
}

}  // namespace shortcuts
