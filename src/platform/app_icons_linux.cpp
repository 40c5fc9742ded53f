// The program's icon on Linux: icon resource 273 in the user's hicolor theme.
#include "platform/app_icons.h"
#include "platform/app_icons_linux.h"

#include <gtk/gtk.h>

#include <vector>

#include "platform/desktop_names_linux.h"
#include "platform/icon_file_linux.h"
#include "platform/icon_theme_linux.h"
#include "platform/resources.h"

namespace app_icons {

namespace {
// Loads one icon resource and passes it on in two ways: its raw bytes go to the icon theme, and
// its decoded pictures become GTK's default icons for windows.
constexpr unsigned kProgramIcon = 273;
}

void InstallProgramIcon() {
  std::vector<unsigned char> bytes;
  if (resources::LoadData(L"ICON", kProgramIcon, bytes)) icon_theme::Install(desktop_names::kIconName, bytes);
}

void RemoveProgramIcons() { icon_theme::RemoveFamily(desktop_names::kIconName); }

void ShowProgramIconOnEveryWindow() {
  std::vector<unsigned char> bytes;
  if (!resources::LoadData(L"ICON", kProgramIcon, bytes)) return;
  GList* pictures = nullptr;
  for (const icon_file::Picture& p : icon_file::Decode(bytes.data(), bytes.size()))
    pictures = g_list_append(pictures, p.picture);
  gtk_window_set_default_icon_list(pictures);
  // GTK keeps its own copy of the list and a reference to each picture, so the list and the
  // references held here are given up.
  g_list_free_full(pictures, g_object_unref);
}

}  // namespace app_icons
