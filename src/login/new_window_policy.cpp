// Where a new window that a page asks for goes.
#include "login/new_window_policy.h"

#include <cwctype>

namespace new_window_policy {

namespace {

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

bool IsEmptyPage(const std::wstring& address) {
  return address.empty() || Lower(address) == L"about:blank";
}

}  // namespace

std::wstring OriginOf(const std::wstring& address) {
  const std::wstring::size_type colon = address.find(L"://");
  if (colon == std::wstring::npos) return std::wstring();
  const std::wstring scheme = Lower(address.substr(0, colon));
  if (scheme != L"http" && scheme != L"https") return std::wstring();
  // Without a path, query or fragment, find_first_of gives npos; the count is then still huge and
  // substr stops at the end of the address.
  std::wstring authority = address.substr(colon + 3, address.find_first_of(L"/?#", colon + 3) - (colon + 3));
  const std::wstring::size_type at = authority.rfind(L'@');
  if (at != std::wstring::npos) authority.erase(0, at + 1);
  // The port follows the last colon that is not inside an IPv6 address's brackets.
  std::wstring host = authority, port;
  const std::wstring::size_type portColon = authority.rfind(L':');
  // [::1]:8080 splits into [::1] and 8080; in [::1] a bracket follows the last colon, so all of it
  // is host.
  if (portColon != std::wstring::npos && authority.find(L']', portColon) == std::wstring::npos) {
    host = authority.substr(0, portColon);
    port = authority.substr(portColon + 1);
  }
  if (host.empty()) return std::wstring();
  for (wchar_t c : port)
    if (c < L'0' || c > L'9') return std::wstring();
  while (port.size() > 1 && port[0] == L'0') port.erase(0, 1);
  // Reached with an empty port also for "host:", so that equals the address without a colon.
  if (port.empty()) port = scheme == L"https" ? L"443" : L"80";
  return scheme + L"://" + Lower(host) + L":" + port;
}

Way Decide(const std::wstring& home, const std::wstring& opener, const std::wstring& target, bool userGesture) {
  const std::wstring site = OriginOf(home);
  // Without the check for an empty site, two addresses that both lack an http origin would compare
  // equal.
  const bool openerAtHome = !site.empty() && OriginOf(opener) == site;
  if (openerAtHome && (IsEmptyPage(target) || OriginOf(target) == site)) return Way::LauncherWindow;
  // A home target asked for by a foreign opener also lands here; an empty page has no origin and
  // is blocked.
  if (userGesture && !OriginOf(target).empty()) return Way::DefaultBrowser;
  return Way::Blocked;
}

}  // namespace new_window_policy
