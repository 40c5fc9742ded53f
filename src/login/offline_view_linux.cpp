// Linux: the offline page through WebKit's load-failed signal and alternate HTML, the retries,
// and a fresh web process after a crash.
#include "login/offline_view_linux.h"

#include <webkit2/webkit2.h>

#include <optional>

#include "platform/debug_output.h"
#include "platform/text.h"

namespace {

// Whether loads of `uri` go through a proxy, as the web view's network process decides it from
// the same settings; a proxy lookup that fails is itself a proxy problem.
bool ThroughProxy(const char* uri) {
  GError* error = nullptr;
  gchar** proxies = g_proxy_resolver_lookup(g_proxy_resolver_get_default(), uri, nullptr, &error);
  if (!proxies) {
    g_clear_error(&error);
    return true;
  }
  const bool direct = proxies[0] && g_str_equal(proxies[0], "direct://");
  g_strfreev(proxies);
  return !direct;
}

// What the player is told about a failed load; none when the engine's own answer stands (a
// cancelled load, a download, a page the view cannot show). With a proxy in the way, every
// failure to connect is the proxy's: the view never connects to the site itself.
std::optional<offline::Reason> ReasonOf(const char* uri, const GError* e) {
  using offline::Reason;
  if (e->domain == WEBKIT_POLICY_ERROR || e->domain == WEBKIT_PLUGIN_ERROR || e->domain == WEBKIT_DOWNLOAD_ERROR)
    return std::nullopt;
  if (e->domain == WEBKIT_NETWORK_ERROR && (e->code == WEBKIT_NETWORK_ERROR_CANCELLED ||
                                            e->code == WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL ||
                                            e->code == WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST))
    return std::nullopt;
  if (e->domain == G_IO_ERROR && e->code == G_IO_ERROR_CANCELLED) return std::nullopt;
  if (e->domain == G_TLS_ERROR) return Reason::kSecure;
  if (e->domain == G_IO_ERROR &&
      (e->code == G_IO_ERROR_PROXY_FAILED || e->code == G_IO_ERROR_PROXY_AUTH_FAILED ||
       e->code == G_IO_ERROR_PROXY_NEED_AUTH || e->code == G_IO_ERROR_PROXY_NOT_ALLOWED))
    return Reason::kProxy;
  if (uri && ThroughProxy(uri)) return Reason::kProxy;
  if (e->domain == G_IO_ERROR && (e->code == G_IO_ERROR_CONNECTION_REFUSED || e->code == G_IO_ERROR_HOST_UNREACHABLE))
    return Reason::kUnreachable;
  return Reason::kNetwork;
}

double Now() { return static_cast<double>(g_get_monotonic_time()) / G_USEC_PER_SEC; }

}  // namespace

OfflineView::OfflineView(WebKitWebView* view, std::function<void()> shown) : view_(view), shown_(std::move(shown)) {
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&OfflineView::OnTerminated), this);
}

OfflineView::~OfflineView() {
  StopTimer();
  g_signal_handlers_disconnect_by_data(view_, this);
}

void OfflineView::Reset() {
  StopTimer();
  failures_ = 0;
  state_ = State::kIdle;
  retryWaiting_ = false;
}

bool OfflineView::TakesNavigation(const char* uri) {
  if (uri && offline::IsRetryAddress(text::FromUtf8(uri))) {
    if (state_ == State::kShowing) Retry();
    return true;
  }
  return state_ == State::kPending && uri && address_ == uri;
}

bool OfflineView::OnLoadFailed(const char* uri, const GError* error) {
  if (state_ == State::kPending || !error) return false;
  std::optional<offline::Reason> reason = ReasonOf(uri, error);
  if (!reason) {
    state_ = State::kIdle;  // a try that was cancelled: the host has taken over
    return false;
  }
  DebugOutput(L"offline page: " + text::FromUtf8(offline::ReasonName(*reason)) + L" (" +
              text::FromUtf8(g_quark_to_string(error->domain)) + L" " + std::to_wstring(error->code) + L": " +
              text::FromUtf8(error->message ? error->message : "") + L") " + text::FromUtf8(uri ? uri : ""));
  ++failures_;
  Show(*reason, uri ? uri : "", offline::RetryDelaySeconds(failures_));
  return true;
}

// The load after the offline page was asked for is the page's: no other load is started before
// it finishes, as a try waits for it.
bool OfflineView::OwnsFinishedLoad() {
  if (state_ == State::kPending) {
    state_ = State::kShowing;
    if (shown_) shown_();
    if (retryWaiting_) Retry();
    return true;
  }
  failures_ = 0;
  state_ = State::kIdle;
  StopTimer();
  return false;
}

void OfflineView::Show(offline::Reason reason, const std::string& uri, int delaySeconds) {
  StopTimer();
  address_ = uri;
  std::string page = offline::FilledPage(reason, text::FromUtf8(uri), delaySeconds);
  state_ = State::kPending;
  retryWaiting_ = false;
  webkit_web_view_load_alternate_html(view_, page.c_str(), uri.c_str(), nullptr);
  if (delaySeconds > 0) timer_ = g_timeout_add_seconds(static_cast<guint>(delaySeconds), &OfflineView::OnTimer, this);
}

bool OfflineView::RetryNow() {
  if (state_ == State::kIdle) return false;
  if (state_ != State::kTrying) Retry();
  return true;
}

void OfflineView::Retry() {
  StopTimer();
  retryWaiting_ = state_ == State::kPending;
  if (retryWaiting_) return;
  state_ = State::kTrying;
  webkit_web_view_load_uri(view_, address_.c_str());
}

void OfflineView::StopTimer() {
  if (timer_) g_source_remove(timer_);
  timer_ = 0;
}

int OfflineView::OnTimer(void* data) {
  auto* self = static_cast<OfflineView*>(data);
  self->timer_ = 0;
  self->Retry();
  return G_SOURCE_REMOVE;
}

// The page the view showed is loaded again in a new web process (the login stays, its cookies are
// on disk); a page that takes its process down again within a minute gets the "页面出错了" form.
void OfflineView::OnTerminated(WebKitWebView* view, int reason, void* data) {
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* self = static_cast<OfflineView*>(data);
  const char* uri = webkit_web_view_get_uri(view);
  std::string address = uri ? uri : self->address_;
  DebugOutput(L"web process ended (" + std::to_wstring(reason) + L"): " + text::FromUtf8(address));
  if (address.empty()) return;
  self->state_ = State::kIdle;  // a page still loading went with the process
  self->retryWaiting_ = false;
  if (self->crashes_.ReloadAfterCrash(Now())) {
    self->address_ = address;
    self->Retry();
    return;
  }
  self->Show(offline::Reason::kCrashed, address, 0);
}
