// Linux: the new windows a page opens (script popups, links with a target): its own site's in a
// launcher window, other sites' in the player's browser.
#pragma once

#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitNavigationAction WebKitNavigationAction;

namespace page_popups {

// Answers the opener view's "create" signal: a new view related to the opener (same web process,
// cookies and window.opener) that shows itself in a launcher window when its page is ready, or
// none when the address went to the player's browser or was refused. `home` is the address the
// launcher loaded in the opener's site; the popup's own popups are judged by the same home.
GtkWidget* Create(WebKitWebView* opener, WebKitNavigationAction* action, const std::wstring& home);

}  // namespace page_popups
