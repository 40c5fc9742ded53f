// Windows: a web control's own page when its top document cannot be loaded, and the tries to
// load the page again.
#pragma once

#include <functional>
#include <string>

#include "login/offline_page.h"

struct IWebBrowser2;

class OfflineView {
 public:
  // `browser` gives the control (none when there is none); `shown` runs once the offline page
  // has loaded (the site makes sure it can be seen).
  OfflineView(std::function<IWebBrowser2*()> browser, std::function<void()> shown);
  ~OfflineView();
  OfflineView(const OfflineView&) = delete;
  OfflineView& operator=(const OfflineView&) = delete;

  // The host navigates somewhere itself: earlier failures no longer count.
  void Reset();
  // A navigation about to start: true when it is the offline page's own (its load, or its 重试
  // button, which is cancelled and answered here) and no one else is to hear of it.
  bool TakesNavigation(const std::wstring& url, bool& cancel);
  // The host asks for the page again: true when the offline page shows (or is loading) and its
  // address is tried again at once.
  bool RetryNow();
  // The top document failed to load with `status`: true when the offline page stands in for the
  // control's own error page.
  bool OnNavigateError(const std::wstring& url, long status);
  // A document completed: true when it was the offline page, which is no document of the site's;
  // a real document ends the run of failures.
  bool OwnsDocument(const std::wstring& url);

 private:
  static void __stdcall OnTimer(struct HWND__*, unsigned, unsigned long long id, unsigned long);
  void Show(offline::Reason reason, const std::wstring& url, int delaySeconds);
  void Later(unsigned milliseconds);
  void Retry();
  void StopTimer();
  bool IsOurPage(const std::wstring& url) const;

  std::function<IWebBrowser2*()> browser_;
  std::function<void()> shown_;
  std::wstring page_;     // res://<executable>/offline.html
  std::wstring address_;  // the address the offline page stands for
  int failures_ = 0;
  bool showing_ = false;
  unsigned long long timer_ = 0;
};
