// Linux: the launcher's WebKit HTTP caches (in memory and on disk) and WebKit's disk-cache folder,
// as the Windows edition clears the internet cache and its folder. What pages keep for themselves
// stays: cookies, local and session storage, IndexedDB, service workers, the HSTS list. WebKit is
// only used on the user-interface thread: the worker hands the job to the main loop and waits for
// WebKit's answers there.
#include "mainwnd/cache_cleaning.h"

#include <future>

#include <webkit2/webkit2.h>

#include "login/web_context_linux.h"
#include "platform/debug_output.h"

namespace cache_cleaning {

namespace {

constexpr WebKitWebsiteDataTypes kHttpCaches =
    static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE);

struct Search {
  bool found = false;        // any record of website data
  unsigned long size = 0;    // their size in bytes, as far as WebKit measures it
};

struct Job {
  Search search;
  std::promise<Search> done;
};

WebKitWebsiteDataManager* Manager() {
  return webkit_web_context_get_website_data_manager(web_context::Shared());
}

void OnCleared(GObject* manager, GAsyncResult* result, gpointer data) {
  auto* job = static_cast<Job*>(data);
  webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, nullptr);
  job->done.set_value(job->search);
}

void OnFetched(GObject* manager, GAsyncResult* result, gpointer data) {
  auto* job = static_cast<Job*>(data);
  GList* records = webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, nullptr);
  job->search.found = records != nullptr;
  for (GList* r = records; r; r = r->next)
    job->search.size += static_cast<unsigned long>(
        webkit_website_data_get_size(static_cast<WebKitWebsiteData*>(r->data), kHttpCaches));
  g_list_free_full(records, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
  // Everything of those kinds goes, listed or not (the memory cache is never listed).
  webkit_website_data_manager_clear(WEBKIT_WEBSITE_DATA_MANAGER(manager), kHttpCaches, 0, nullptr,
                                    &OnCleared, job);
}

gboolean StartOnMainLoop(gpointer data) {
  webkit_website_data_manager_fetch(Manager(), kHttpCaches, nullptr, &OnFetched, data);
  return G_SOURCE_REMOVE;
}

}  // namespace

bool DeleteUrlCacheEntries() {
  Job job;
  std::future<Search> done = job.done.get_future();
  g_idle_add_full(G_PRIORITY_HIGH_IDLE, &StartOnMainLoop, &job, nullptr);
  Search search = done.get();
  // One search gives both answers: whether there is cached data, and how much.
  DebugOutput(lines::FirstSearch(search.found, search.size));
  DebugOutput(lines::SecondSearch(search.found, search.size));
  return search.found;
}

std::wstring InternetCacheFolder() { return web_context::DiskCacheFolder(); }

}  // namespace cache_cleaning
