// The program's icon where the desktop's menus and docks look for it.
#pragma once

namespace app_icons {

// Linux: the icon resource's pictures, every size, in the icon theme under the data home, by the
// name the desktop entries give. Windows: nothing; a shortcut shows its target's own icon.
void InstallProgramIcon();

// Takes away what InstallProgramIcon and the shortcuts put into the icon theme.
void RemoveProgramIcons();

}  // namespace app_icons
