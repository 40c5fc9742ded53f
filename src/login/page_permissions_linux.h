// Linux: the permissions pages ask for. Notifications are asked of the player once per site with
// the question box and the answer kept; geolocation, camera, microphone and the rest are refused.
#pragma once

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace page_permissions {

// Gives the context the kept answers when it asks for them, and shows allowed notifications on
// the desktop's notification service.
void Prepare(WebKitWebContext* context);

// Answers the view's permission requests and shows its notifications from now on.
void Watch(WebKitWebView* view);

}  // namespace page_permissions
