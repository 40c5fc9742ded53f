// Windows: the WebBrowser control keeps an element's fullscreen inside its own window and tells
// its host nothing of it, so there is nothing to follow and nothing to end.
#include "mainwnd/page_fullscreen.h"

namespace page_fullscreen {

void Follow(CMyHtmlView&, ui::CWnd&) {}
void EndInPage(CMyHtmlView*) {}

}  // namespace page_fullscreen
