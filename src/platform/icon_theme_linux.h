// Icons in the hicolor icon theme under the data home, where desktop entries find them by name.
#pragma once

#include <string>
#include <vector>

namespace icon_theme {

// Writes each picture of the icon file as <data home>/icons/hicolor/<n>x<n>/apps/<name>.png;
// true when at least one was written.
bool Install(const std::string& name, const std::vector<unsigned char>& iconFile);

// Deletes <name>.png and <name>-*.png from every size of the theme under the data home.
void RemoveFamily(const std::string& name);

}  // namespace icon_theme
