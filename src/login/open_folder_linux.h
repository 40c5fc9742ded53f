// Linux: shows a folder to the player in the desktop's file manager.
#pragma once

#include <string>

namespace open_folder {

// Asks the desktop portal (OpenURI.OpenDirectory) where one answers on the session bus, else the
// folder's default handler. Returns at once; failures go to the debug output.
void Show(const std::string& folder);

}  // namespace open_folder
