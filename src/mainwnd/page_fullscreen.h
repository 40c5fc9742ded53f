// A page's own fullscreen (an element's requestFullscreen) and the main window's full-screen
// layout as one state: the page's request takes the window into that layout, and whichever side
// ends it ends it for both.
#pragma once

#include "ui/messages.h"
#include "ui/wnd.h"

class CMyHtmlView;

namespace page_fullscreen {

// Posted to the main window once the page's element has entered (wParam 1) or left (wParam 0)
// fullscreen, so that the window changes its layout after the engine has done its part.
constexpr unsigned kWmPageFullScreen = ui::kWmUser + 2101;

// The edition's parts: posting the page's fullscreen changes to `window`, and asking the page to
// end its element's fullscreen (nothing when it has none).
void Follow(CMyHtmlView& page, ui::CWnd& window);
void EndInPage(CMyHtmlView* page);

}  // namespace page_fullscreen
