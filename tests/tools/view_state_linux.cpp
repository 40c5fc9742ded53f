// Linux: the web view's own muted state.
#include "view_state.h"

#include <webkit2/webkit2.h>

int PlatformMuted(void* browser) {
  return browser ? (webkit_web_view_get_is_muted(static_cast<WebKitWebView*>(browser)) ? 1 : 0) : -1;
}

void PlatformMute(void* browser) {
  if (browser) webkit_web_view_set_is_muted(static_cast<WebKitWebView*>(browser), TRUE);
}
