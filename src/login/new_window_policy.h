// Where a new window that a page asks for goes: a launcher window, the player's browser, or nowhere.
#pragma once

#include <string>

namespace new_window_policy {

enum class Way { LauncherWindow, DefaultBrowser, Blocked };

// scheme://host:port of an http or https address, lower case, the port always written (80 and
// 443 when the address leaves it out); empty for any other address.
std::wstring OriginOf(const std::wstring& address);

// `home` is the address the launcher itself loaded in the opening view (the game address, the
// login address); `opener` is the address that view shows now; `target` is the new window's.
//
// A window stays in the launcher only while both ends are on the home site: the opener page is
// of the home origin and so is the target (or the target is an empty page, which takes its
// opener's origin). Such a window keeps window.opener and the launcher's login. Any other http or
// https target goes to the player's own browser, and only when the player clicked for it.
// Anything else (javascript:, file:, data:, custom schemes) opens nowhere.
Way Decide(const std::wstring& home, const std::wstring& opener, const std::wstring& target, bool userGesture);

}  // namespace new_window_policy
