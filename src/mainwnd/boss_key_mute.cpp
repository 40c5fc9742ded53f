// The boss key's mute: what the page's sound was before it, and putting it back.
#include "mainwnd/boss_key_mute.h"

namespace boss_key_mute {

void WhileHidden(ui::CWnd& window, std::function<CMyHtmlView*()> page) {
  static bool waiting = false;  // hidden twice before it is shown: the first mute holds
  CMyHtmlView* view = page ? page() : nullptr;
  if (waiting || !view || !window.GetSafeHwnd()) return;
  const bool mutedBefore = PageMuted(view);
  if (!mutedBefore) MutePage(view, true);
  waiting = true;
  WhenShown(window.GetSafeHwnd(), [page, mutedBefore] {
    waiting = false;
    // The page of now: the view may have been made anew while the window was hidden.
    if (CMyHtmlView* shown = page(); shown && !mutedBefore) MutePage(shown, false);
  });
}

}  // namespace boss_key_mute
