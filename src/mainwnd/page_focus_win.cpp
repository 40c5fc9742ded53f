// Windows: the WebBrowser control takes the keyboard itself when its window is activated, so
// there is nothing to follow.
#include "mainwnd/page_focus.h"

namespace page_focus {

void Follow(ui::CWnd&, std::function<CMyHtmlView*()>) {}

}  // namespace page_focus
