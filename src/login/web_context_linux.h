// Linux: the one WebKit context of the process, whose website data (cookies included) lives in
// the launcher's data folder, so every web view shares one login and keeps it across restarts.
#pragma once

#include <string>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace web_context {

// The data folder's "webdata": cookies ("cookies.sqlite"), local storage, databases.
std::wstring WebDataFolder();
// The data folder's "webcache": WebKit's disk cache of downloaded resources, kept apart so that
// cleaning the cache can remove the whole folder without touching the cookies.
std::wstring DiskCacheFolder();

// The script world of the launcher's own page scripts: the pages' scripts cannot see them or
// post to their message handlers.
constexpr char kScriptWorld[] = "vorlund";

// Made on first use (on the user-interface thread) and kept until the process ends.
WebKitWebContext* Shared();

// A new web view of the shared context: it shares the web process of a view that is still alive
// (the game page opens while the login form still exists), so no second process has to start.
WebKitWebView* NewView(WebKitUserContentManager* content);
// The view is going away: it can no longer lend its process to a new one.
void ForgetView(WebKitWebView* view);

}  // namespace web_context
