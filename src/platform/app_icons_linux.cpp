// The program's icon on Linux: icon resource 273 in the user's hicolor theme.
#include "platform/app_icons.h"

#include <vector>

#include "platform/desktop_names_linux.h"
#include "platform/icon_theme_linux.h"
#include "platform/resources.h"

namespace app_icons {

namespace {
constexpr unsigned kProgramIcon = 273;
}

void InstallProgramIcon() {
  std::vector<unsigned char> bytes;
  if (resources::LoadData(L"ICON", kProgramIcon, bytes)) icon_theme::Install(desktop_names::kIconName, bytes);
}

void RemoveProgramIcons() { icon_theme::RemoveFamily(desktop_names::kIconName); }

}  // namespace app_icons
