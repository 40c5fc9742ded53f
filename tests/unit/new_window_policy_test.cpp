// Where a page's new windows go: the origin of an address and the decision from it.
#include "login/new_window_policy.h"

#include <gtest/gtest.h>

#include "platform/text.h"

using new_window_policy::Decide;
using new_window_policy::OriginOf;
using new_window_policy::Way;

TEST(NewWindowPolicy, OriginIsSchemeHostAndPortOfWebAddressesOnly) {
  struct Case {
    const wchar_t* address;
    const wchar_t* origin;
  } cases[] = {
      {L"http://127.0.0.1:8765/game/3422/play_gamecode?server=2", L"http://127.0.0.1:8765"},
      {L"HTTP://Game.Example.COM/x", L"http://game.example.com:80"},
      {L"https://game.example.com", L"https://game.example.com:443"},
      {L"https://game.example.com:443/", L"https://game.example.com:443"},
      {L"http://game.example.com:0080#top", L"http://game.example.com:80"},
      {L"http://player:secret@game.example.com:81/", L"http://game.example.com:81"},
      {L"http://[::1]:8080/a", L"http://[::1]:8080"},
      {L"http://[::1]/a", L"http://[::1]:80"},
      {L"http://game.example.com:80x/", L""},
      {L"http:///nohost", L""},
      {L"ftp://game.example.com/", L""},
      {L"file:///etc/passwd", L""},
      {L"javascript:alert(1)", L""},
      {L"data:text/html,<p>hi</p>", L""},
      {L"vorlund://open", L""},
      {L"about:blank", L""},
      {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(OriginOf(c.address), c.origin) << text::ToUtf8(c.address);
}

TEST(NewWindowPolicy, OwnSiteStaysOtherSitesGoToTheBrowserOnAClickOthersNowhere) {
  const wchar_t* home = L"http://127.0.0.1:8765/game/3422/play_gamecode?server=2";
  const wchar_t* page = L"http://127.0.0.1:8765/game/3422/news?id=1";
  struct Case {
    const wchar_t* opener;
    const wchar_t* target;
    bool click;
    Way way;
  } cases[] = {
      {page, L"http://127.0.0.1:8765/game/3422/recharge", true, Way::LauncherWindow},
      {page, L"http://127.0.0.1:8765/game/3422/recharge", false, Way::LauncherWindow},
      {page, L"about:blank", true, Way::LauncherWindow},
      {page, L"", false, Way::LauncherWindow},
      // another port, scheme or host is another site
      {page, L"http://127.0.0.1:8766/service", true, Way::DefaultBrowser},
      {page, L"https://127.0.0.1:8765/pay", true, Way::DefaultBrowser},
      {page, L"http://127.0.0.2:8765/service", true, Way::DefaultBrowser},
      {page, L"http://127.0.0.2:8765/service", false, Way::Blocked},
      // the opener has left the home site: even its own origin goes to the browser
      {L"https://pay.example.com/", L"https://pay.example.com/done", true, Way::DefaultBrowser},
      {L"https://pay.example.com/", L"http://127.0.0.1:8765/game", true, Way::DefaultBrowser},
      {L"https://pay.example.com/", L"about:blank", true, Way::Blocked},
      // nothing but web addresses leaves the launcher
      {page, L"javascript:alert(1)", true, Way::Blocked},
      {page, L"file:///etc/passwd", true, Way::Blocked},
      {page, L"data:text/html,<p>hi</p>", true, Way::Blocked},
      {page, L"vorlund://open", true, Way::Blocked},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decide(home, c.opener, c.target, c.click), c.way) << text::ToUtf8(c.opener) << " -> "
                                                                  << text::ToUtf8(c.target) << " click " << c.click;
  // A view with no home address of its own keeps nothing.
  EXPECT_EQ(Decide(L"", page, page, true), Way::DefaultBrowser);
  EXPECT_EQ(Decide(L"about:blank", L"about:blank", L"about:blank", true), Way::Blocked);
}
