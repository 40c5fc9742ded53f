// The program's icon on Windows: the shell takes it from the executable itself.
#include "platform/app_icons.h"

namespace app_icons {

void InstallProgramIcon() {}
void RemoveProgramIcons() {}

}  // namespace app_icons
