// Linux: a page's notification on the desktop's notification service (org.freedesktop.Notifications).
#pragma once

typedef struct _WebKitNotification WebKitNotification;

namespace desktop_notification {

// Longest title and body passed on, in UTF-16 units: a page cannot fill the player's screen.
constexpr unsigned kMostTitle = 100;
constexpr unsigned kMostBody = 400;

// Sends the notification, cut to those lengths, its body's markup shown as text; the page closing
// it closes it on the desktop. False where no session bus is there to send it on.
bool Show(WebKitNotification* notification);

}  // namespace desktop_notification
