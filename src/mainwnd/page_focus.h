// The game page has the keyboard whenever the main window comes to the player: the first key
// typed reaches the page without a click into it.
#pragma once

#include <functional>

#include "ui/wnd.h"

class CMyHtmlView;

namespace page_focus {

// From now on, each time `window` is shown, restored, activated or leaves fullscreen, and when
// the page view becomes able to take input, the view that `page` gives then (none when there is
// none) gets the window's keyboard focus. A game host that has the focus keeps it.
void Follow(ui::CWnd& window, std::function<CMyHtmlView*()> page);

}  // namespace page_focus
