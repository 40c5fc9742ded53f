// Linux: the process's WebKit context with persistent website data in the launcher's data folder.
#include "login/web_context_linux.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <vector>

#include "local/layout.h"
#include "login/page_downloads_linux.h"
#include "login/page_permissions_linux.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/timeline.h"

namespace web_context {

namespace {

// The views made here and not yet forgotten, oldest first.
std::vector<WebKitWebView*>& LiveViews() {
  static std::vector<WebKitWebView*> views;
  return views;
}

void OnWebProcessStarting(WebKitWebContext*, gpointer) { TimelineMark(L"web process starting"); }

std::wstring Below(const std::wstring& name) {
  std::wstring data = layout::DataFolderPath();
  return data.empty() ? std::wstring() : files::NativePath(data + L"\\" + name);
}

}  // namespace

std::wstring WebDataFolder() { return Below(L"webdata"); }
std::wstring DiskCacheFolder() { return Below(L"webcache"); }

WebKitWebContext* Shared() {
  static WebKitWebContext* context = [] {
    std::string data = text::ToUtf8(WebDataFolder());
    std::string cache = text::ToUtf8(DiskCacheFolder());
    // Without a data folder nothing may land relative to the current folder: the session then
    // keeps its website data in memory only.
    WebKitWebsiteDataManager* manager =
        data.empty() ? webkit_website_data_manager_new_ephemeral()
                     : webkit_website_data_manager_new("base-data-directory", data.c_str(),
                                                       "base-cache-directory", cache.c_str(), nullptr);
    WebKitWebContext* made = webkit_web_context_new_with_website_data_manager(manager);
    if (!data.empty()) {
      g_mkdir_with_parents(data.c_str(), 0700);
      std::string cookies = data + "/cookies.sqlite";
      webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(made),
                                                   cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    }
    // Page content is cached: the game page's pictures need not come again on every start.
    webkit_web_context_set_cache_model(made, WEBKIT_CACHE_MODEL_WEB_BROWSER);
    if (TimelineWanted()) g_signal_connect(made, "initialize-web-extensions", G_CALLBACK(&OnWebProcessStarting), nullptr);
    page_downloads::Watch(made);
    page_permissions::Prepare(made);
    g_object_unref(manager);
    return made;
  }();
  return context;
}

WebKitWebView* NewView(WebKitUserContentManager* content) {
  std::vector<WebKitWebView*>& views = LiveViews();
  // A related view takes its context from the view it is related to.
  GObject* made = views.empty()
                      ? G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", Shared(), "user-content-manager",
                                              content, nullptr))
                      : G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", views.back(),
                                              "user-content-manager", content, nullptr));
  if (!made) return nullptr;
  auto* view = WEBKIT_WEB_VIEW(made);
  views.push_back(view);
  page_permissions::Watch(view);
  return view;
}

void ForgetView(WebKitWebView* view) {
  std::vector<WebKitWebView*>& views = LiveViews();
  views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

}  // namespace web_context
