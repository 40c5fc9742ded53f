// Linux: what becomes of a download the pages start: saved in the player's downloads folder under
// a name that overwrites nothing, with a notice on the launcher window and a debug line.
#pragma once

#include <string>

typedef struct _WebKitWebContext WebKitWebContext;

namespace page_downloads {

// The XDG downloads folder; where the player has none set, "Downloads" in the home folder, as
// xdg-user-dirs makes it.
std::string Folder();

// Handles every download of the context's views from now on.
void Watch(WebKitWebContext* context);

}  // namespace page_downloads
