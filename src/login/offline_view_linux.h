// Linux: a web view's own page when its top document cannot be loaded or its web process dies,
// and the tries to load the page again.
#pragma once

#include <functional>
#include <string>

#include "login/offline_page.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GError GError;

class OfflineView {
 public:
  // `shown` runs once the offline page has loaded (the site makes sure it can be seen).
  OfflineView(WebKitWebView* view, std::function<void()> shown);
  ~OfflineView();
  OfflineView(const OfflineView&) = delete;
  OfflineView& operator=(const OfflineView&) = delete;

  // The host navigates somewhere itself: earlier failures no longer count.
  void Reset();
  // A navigation about to start: true when it is the offline page's own (its 重试 button, which
  // is answered here, or the load of the page itself) and no one else is to hear of it.
  bool TakesNavigation(const char* uri);
  // The host asks for the page again: true when the offline page shows (or is loading) and its
  // address is tried again at once.
  bool RetryNow();
  // The top document failed to load: true when the offline page stands in for the engine's.
  bool OnLoadFailed(const char* uri, const GError* error);
  // A load finished without failing: true when it was the offline page's, which is no document
  // of the site's; a real document ends the run of failures.
  bool OwnsFinishedLoad();

 private:
  static void OnTerminated(WebKitWebView*, int reason, void* self);
  static int OnTimer(void* self);
  void Show(offline::Reason reason, const std::string& uri, int delaySeconds);
  void Retry();
  void StopTimer();

  WebKitWebView* view_;
  std::function<void()> shown_;
  std::string address_;       // the address the offline page stands for
  enum class State {
    kIdle,     // the site's own pages
    kPending,  // the offline page is loading
    kShowing,  // the offline page is what the view shows
    kTrying,   // its address is being loaded again
  };
  int failures_ = 0;           // failed loads in a row
  State state_ = State::kIdle;
  bool retryWaiting_ = false;  // a try asked for while the offline page was loading
  unsigned timer_ = 0;
  offline::CrashCount crashes_;
};
