// Linux: the page view's fullscreen signals, and ending an element's fullscreen from outside.
#include "mainwnd/page_fullscreen.h"

#include <webkit2/webkit2.h>

#include "login/my_html_view.h"
#include "login/web_context_linux.h"

namespace page_fullscreen {

namespace {

WebKitWebView* ViewOf(CMyHtmlView* page) { return page ? static_cast<WebKitWebView*>(page->Browser()) : nullptr; }

// Not handled here: the engine goes on to put the element on the whole view (and to set the
// window's own fullscreen state); the window's layout follows when the message arrives.
gboolean OnEnter(WebKitWebView*, gpointer window) {
  static_cast<ui::CWnd*>(window)->Post(kWmPageFullScreen, 1, 0);
  return FALSE;
}

gboolean OnLeave(WebKitWebView*, gpointer window) {
  static_cast<ui::CWnd*>(window)->Post(kWmPageFullScreen, 0, 0);
  return FALSE;
}

// The document is the same in every script world; leaving needs no gesture of the player's.
const char kEndScript[] = "if (document.fullscreenElement) document.exitFullscreen();";

}  // namespace

void Follow(CMyHtmlView& page, ui::CWnd& window) {
  WebKitWebView* view = ViewOf(&page);
  if (!view) return;
  g_signal_connect(view, "enter-fullscreen", G_CALLBACK(&OnEnter), &window);
  g_signal_connect(view, "leave-fullscreen", G_CALLBACK(&OnLeave), &window);
}

void EndInPage(CMyHtmlView* page) {
  if (WebKitWebView* view = ViewOf(page))
    webkit_web_view_evaluate_javascript(view, kEndScript, -1, web_context::kScriptWorld, nullptr, nullptr, nullptr,
                                        nullptr);
}

}  // namespace page_fullscreen
