// The launcher's own page for a web view whose page could not be shown: why, when to try again,
// and the page itself, filled from the HTML resource both editions carry.
#pragma once

#include <optional>
#include <string>

namespace offline {

// What a player is told, one sentence each in the page.
enum class Reason { kUnreachable, kNetwork, kProxy, kSecure, kCrashed };

// The page's name for a reason ("unreachable", "network", "proxy", "secure", "crashed").
const char* ReasonName(Reason reason);

// Seconds before the attempt after `failures` failed loads in a row (1 → 2, 2 → 4, 3 → 8, …,
// never more than 30).
int RetryDelaySeconds(int failures);

// The resource id of the page (type "HTML").
constexpr unsigned kPageResource = 401;

// The address the page's 重试 button leads to; the site catches it and tries again at once.
bool IsRetryAddress(const std::wstring& url);

// The page with its facts written into it (Linux shows it as the failed address's content);
// empty when the resource is missing.
std::string FilledPage(Reason reason, const std::wstring& address, int delaySeconds);
// The facts as the page reads them from its own address after "#" (Windows shows the page from
// the executable's resources).
std::wstring Fragment(Reason reason, const std::wstring& address, int delaySeconds);

// What the player is told when the Windows control reports a failed navigation with `status`
// (an INET_E_ or WinINet error, or an HTTP status); none when the control's own answer stands: a
// page the server sent, a cancelled or refused navigation. `throughProxy`: the address is
// reached through a proxy, so a failure to connect is the proxy's.
std::optional<Reason> ReasonOfNavigateError(long status, bool throughProxy);

// Web process crashes of one view: the first is answered by loading the page again, another
// within a minute by the offline page's "页面出错了" form.
class CrashCount {
 public:
  // A crash at `nowSeconds` (a monotonic clock): true when the page should simply be loaded again.
  bool ReloadAfterCrash(double nowSeconds);

 private:
  double last_ = -1e9;
};

}  // namespace offline
