// Linux: the program's icon on its windows.
#pragma once

namespace app_icons {

// Every picture of the program's icon resource, for the window manager and the task bar to choose
// from, on every window the program makes from now on (the main and login windows, question
// boxes, the page's popup windows).
void ShowProgramIconOnEveryWindow();

}  // namespace app_icons
