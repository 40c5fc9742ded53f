// The names by which a Linux desktop knows the program: the class of its windows, which the desktop
// entries that start them name in StartupWMClass so that docks group the windows with the entry, and its icon's
// name in the icon theme.
#pragma once

namespace desktop_names {

constexpr char kWindowClass[] = "Vorlund";
constexpr char kIconName[] = "vorlund";

}  // namespace desktop_names
