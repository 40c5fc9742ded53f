// Icons in the user's hicolor theme: one PNG per size of the icon file, written whole.
#include "platform/icon_theme_linux.h"

#include <glib/gstdio.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/icon_file_linux.h"

namespace icon_theme {

namespace {

std::string ThemeFolder() {
  gchar* folder = g_build_filename(g_get_user_data_dir(), "icons", "hicolor", nullptr);
  std::string out = folder;
  g_free(folder);
  return out;
}

// Beside the file first and renamed: a desktop watching the theme never reads half a picture.
// A file that already holds the same picture is left alone, so a start that finds the icons in
// place writes nothing and no desktop reloads its icons.
bool SavePng(GdkPixbuf* picture, const std::string& path) {
  gchar* png = nullptr;
  gsize size = 0;
  if (!gdk_pixbuf_save_to_buffer(picture, &png, &size, "png", nullptr, nullptr)) return false;
  gchar* old = nullptr;
  gsize oldSize = 0;
  bool ok = g_file_get_contents(path.c_str(), &old, &oldSize, nullptr) && oldSize == size &&
            std::memcmp(old, png, size) == 0;
  g_free(old);
  if (!ok) {
    const std::string temp = path + ".new-" + std::to_string(getpid());
    ok = g_file_set_contents(temp.c_str(), png, static_cast<gssize>(size), nullptr) &&
         std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) g_unlink(temp.c_str());
  }
  g_free(png);
  return ok;
}

}  // namespace

bool Install(const std::string& name, const std::vector<unsigned char>& iconFile) {
  std::vector<icon_file::Picture> pictures = icon_file::Decode(iconFile.data(), iconFile.size());
  bool any = false;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const icon_file::Picture& p = pictures[i];
    // One picture per size: the file's last of that size is its best (most colours).
    bool later = false;
    for (std::size_t j = i + 1; j < pictures.size(); ++j) later = later || pictures[j].side == p.side;
    const bool square = gdk_pixbuf_get_width(p.picture) == p.side && gdk_pixbuf_get_height(p.picture) == p.side;
    if (!later && square) {
      const std::string size = std::to_string(p.side) + "x" + std::to_string(p.side);
      gchar* folder = g_build_filename(ThemeFolder().c_str(), size.c_str(), "apps", nullptr);
      if (g_mkdir_with_parents(folder, 0755) == 0)
        any = SavePng(p.picture, std::string(folder) + "/" + name + ".png") || any;
      g_free(folder);
    }
  }
  for (const icon_file::Picture& p : pictures) g_object_unref(p.picture);
  return any;
}

void RemoveFamily(const std::string& name) {
  const std::string theme = ThemeFolder();
  GDir* sizes = g_dir_open(theme.c_str(), 0, nullptr);
  if (!sizes) return;
  while (const gchar* size = g_dir_read_name(sizes)) {
    const std::string apps = theme + "/" + size + "/apps";
    GDir* icons = g_dir_open(apps.c_str(), 0, nullptr);
    if (!icons) continue;
    std::vector<std::string> ours;
    while (const gchar* file = g_dir_read_name(icons)) {
      const std::string f = file;
      if (f == name + ".png" || (f.rfind(name + "-", 0) == 0 && g_str_has_suffix(file, ".png"))) ours.push_back(f);
    }
    g_dir_close(icons);
    for (const std::string& f : ours) g_unlink((apps + "/" + f).c_str());
  }
  g_dir_close(sizes);
}

}  // namespace icon_theme
