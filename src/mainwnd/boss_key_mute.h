// The boss key also silences the game: the page is muted while the main window is hidden and its
// sound comes back when the window is shown again.
#pragma once

#include <functional>

#include "ui/wnd.h"

class CMyHtmlView;

namespace boss_key_mute {

// `window` has just been hidden: the page that `page` gives (none when there is none) is muted
// until the window is shown again. A page already muted then stays muted.
void WhileHidden(ui::CWnd& window, std::function<CMyHtmlView*()> page);

// The edition's parts: whether the page's sound is muted now, muting it, and running `then`
// once when `window` is shown again.
bool PageMuted(CMyHtmlView* page);
void MutePage(CMyHtmlView* page, bool mute);
void WhenShown(ui::WindowHandle window, std::function<void()> then);

}  // namespace boss_key_mute
