// Windows: the offline page through the control's NavigateError event and a page from the
// executable's resources, whose facts travel after "#" in its address.
#include "login/offline_view_win.h"

#include <windows.h>
#include <exdisp.h>
#include <wininet.h>

#include <map>

#include "platform/debug_output.h"
#include "platform/process.h"
#include "platform/text.h"

namespace {

// The live views by their timer.
std::map<UINT_PTR, OfflineView*>& Timers() {
  // Thread timers made without a window carry no user pointer, so this map is how OnTimer finds
  // the view for a timer id.
  static std::map<UINT_PTR, OfflineView*> timers;
  return timers;
}

// Whether WinINet, which the control loads pages with, goes through a proxy.
bool ThroughProxy() {
  DWORD size = 0;
  // The call with no buffer only asks for the length. The answer can exceed the struct's own size,
  // because the proxy strings its pointers refer to are stored in the same buffer.
  InternetQueryOptionW(nullptr, INTERNET_OPTION_PROXY, nullptr, &size);
  if (size == 0) return false;
  std::string buffer(size, '\0');
  if (!InternetQueryOptionW(nullptr, INTERNET_OPTION_PROXY, buffer.data(), &size)) return false;
  return reinterpret_cast<const INTERNET_PROXY_INFO*>(buffer.data())->dwAccessType == INTERNET_OPEN_TYPE_PROXY;
}

// Compares by ordinal value, ignoring case. The length test comes first so that the comparison
// never reads past the end of a shorter s.
bool StartsWith(const std::wstring& s, const std::wstring& prefix) {
  return s.size() >= prefix.size() && CompareStringOrdinal(s.c_str(), int(prefix.size()), prefix.c_str(),
                                                           int(prefix.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

OfflineView::OfflineView(std::function<IWebBrowser2*()> browser, std::function<void()> shown)
    : browser_(std::move(browser)), shown_(std::move(shown)) {
  // Kept without a fragment, so IsOurPage matches the page whatever facts follow "#".
  page_ = L"res://" + process::RunningImagePath() + L"/offline.html";
}

OfflineView::~OfflineView() { StopTimer(); }

void OfflineView::Reset() {
  StopTimer();
  failures_ = 0;
  showing_ = false;
}

bool OfflineView::IsOurPage(const std::wstring& url) const { return StartsWith(url, page_); }

bool OfflineView::TakesNavigation(const std::wstring& url, bool& cancel) {
  if (offline::IsRetryAddress(url)) {
    cancel = true;
    if (showing_) Later(0);  // not from inside the control's own event
    return true;
  }
  return IsOurPage(url);
}

bool OfflineView::OnNavigateError(const std::wstring& url, long status) {
  // Leaving before the count and Show matters: a failure of the offline page itself would
  // otherwise navigate to that page again, endlessly.
  if (IsOurPage(url)) return false;
  std::optional<offline::Reason> reason = offline::ReasonOfNavigateError(status, ThroughProxy());
  wchar_t code[16];
  wsprintfW(code, L"0x%08lX", static_cast<unsigned long>(status));
  DebugOutput(L"offline page: " + (reason ? text::FromUtf8(offline::ReasonName(*reason)) : L"left to the control") +
              L" (" + code + L") " + url);
  if (!reason) return false;
  // Counted before the delay is computed, so the first failure in a run asks for the delay of 1,
  // the second for that of 2.
  ++failures_;
  Show(*reason, url, offline::RetryDelaySeconds(failures_));
  return true;
}

bool OfflineView::OwnsDocument(const std::wstring& url) {
  if (IsOurPage(url)) {
    showing_ = true;
    if (shown_) shown_();
    return true;
  }
  failures_ = 0;
  showing_ = false;
  StopTimer();
  return false;
}

void OfflineView::Show(offline::Reason reason, const std::wstring& url, int delaySeconds) {
  StopTimer();
  address_ = url;
  std::wstring target = page_ + L"#" + offline::Fragment(reason, url, delaySeconds);
  if (IWebBrowser2* browser = browser_ ? browser_() : nullptr) {
    BSTR address = SysAllocStringLen(target.data(), static_cast<UINT>(target.size()));
    VARIANT none;
    VariantInit(&none);
    browser->Navigate(address, &none, &none, &none, &none);
    SysFreeString(address);
  }
  // A delay of 5 arms a 5000 ms timer; with 0 nothing is retried until the page's button or
  // RetryNow asks.
  if (delaySeconds > 0) Later(static_cast<unsigned>(delaySeconds) * 1000u);
}

void OfflineView::Later(unsigned milliseconds) {
  StopTimer();
  // With no window the system picks the id, so the returned value, not the 0 passed in, is the key
  // for the map and for KillTimer.
  timer_ = SetTimer(nullptr, 0, milliseconds, reinterpret_cast<TIMERPROC>(&OfflineView::OnTimer));
  if (timer_) Timers()[static_cast<UINT_PTR>(timer_)] = this;
}

void OfflineView::StopTimer() {
  if (!timer_) return;
  KillTimer(nullptr, static_cast<UINT_PTR>(timer_));
  Timers().erase(static_cast<UINT_PTR>(timer_));
  timer_ = 0;
}

void __stdcall OfflineView::OnTimer(HWND__*, unsigned, unsigned long long id, unsigned long) {
  // Killing a timer does not remove a message already queued. Its id is no longer in the map then,
  // and the late tick is dropped.
  auto it = Timers().find(static_cast<UINT_PTR>(id));
  if (it != Timers().end()) it->second->Retry();
}

bool OfflineView::RetryNow() {
  if (!showing_) return false;
  Retry();
  return true;
}

void OfflineView::Retry() {
  // A system timer repeats until killed, so this makes each wait fire once. failures_ stays as it
  // is, so another failure continues the run.
  StopTimer();
  showing_ = false;
  IWebBrowser2* browser = browser_ ? browser_() : nullptr;
  if (!browser || address_.empty()) return;
  BSTR address = SysAllocStringLen(address_.data(), static_cast<UINT>(address_.size()));
  VARIANT none;
  VariantInit(&none);
  browser->Navigate(address, &none, &none, &none, &none);
  SysFreeString(address);
}
