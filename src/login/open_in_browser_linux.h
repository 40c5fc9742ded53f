// Linux: hands a web address to the player's default browser.
#pragma once

#include <string>

namespace open_in_browser {

// Through the desktop portal's OpenURI where a portal answers on the session bus, else through
// the desktop's handler for the address's scheme, else xdg-open. Returns at once; the outcome is
// written on the debug output. Only http and https addresses are taken.
void Open(const std::string& address);

}  // namespace open_in_browser
