#include "login/offline_page.h"

#include <gtest/gtest.h>

TEST(OfflinePage, RetryDelaysDoubleUpToHalfAMinute) {
  const int expected[][2] = {{1, 2}, {2, 4}, {3, 8}, {4, 16}, {5, 30}, {6, 30}, {1000, 30}, {0, 2}};
  for (const auto& c : expected) EXPECT_EQ(offline::RetryDelaySeconds(c[0]), c[1]) << c[0];
}

TEST(OfflinePage, OnlyTheButtonsAddressAsksForARetry) {
  const struct {
    const wchar_t* url;
    bool retry;
  } cases[] = {{L"vorlund-retry:now", true},
               {L"vorlund-retry:", true},
               {L"http://127.0.0.1/vorlund-retry:now", false},
               {L"VORLUND-RETRY:now", false},
               {L"about:blank", false}};
  for (const auto& c : cases) EXPECT_EQ(offline::IsRetryAddress(c.url), c.retry) << c.url;
}

TEST(OfflinePage, FragmentCarriesEveryFactEncoded) {
  EXPECT_EQ(offline::Fragment(offline::Reason::kProxy, L"http://h/a?b=1&c=#d 中", 4),
            L"reason=proxy&delay=4&address=http%3A%2F%2Fh%2Fa%3Fb%3D1%26c%3D%23d%20%E4%B8%AD");
  EXPECT_EQ(offline::Fragment(offline::Reason::kCrashed, L"", 0), L"reason=crashed&delay=0&address=");
}

#ifndef _WIN32
// Linux fills the page's facts object in; an address cannot end the script or add markup.
TEST(OfflinePage, FilledPageHoldsTheFactsAsScriptText) {
  const struct {
    offline::Reason reason;
    const char* name;
  } reasons[] = {{offline::Reason::kUnreachable, "unreachable"}, {offline::Reason::kNetwork, "network"},
                 {offline::Reason::kProxy, "proxy"}, {offline::Reason::kSecure, "secure"},
                 {offline::Reason::kCrashed, "crashed"}};
  for (const auto& r : reasons) {
    std::string page = offline::FilledPage(r.reason, L"http://h/x?a=\"</script><b>\\", 8);
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find(std::string("var facts = {\"reason\":\"") + r.name +
                        "\",\"address\":\"http://h/x?a=\\u0022\\u003c/script\\u003e\\u003cb\\u003e\\u005c\","
                        "\"delay\":8};"),
              std::string::npos)
        << r.name;
    EXPECT_EQ(page.find("/*FACTS*/"), std::string::npos);
    EXPECT_NE(page.find(std::string("id=\"") + r.name + "\""), std::string::npos) << "the page has a sentence for it";
  }
}
#endif

TEST(OfflinePage, ASecondCrashWithinAMinuteStopsReloading) {
  offline::CrashCount crashes;
  const struct {
    double at;
    bool reload;
  } steps[] = {{1000, true}, {1030, false}, {1100, true}, {1159.9, false}, {1300, true}, {1360, true}};
  for (const auto& s : steps) EXPECT_EQ(crashes.ReloadAfterCrash(s.at), s.reload) << s.at;
}

// The Windows control's failed navigations: what is said, and what is left to the control.
TEST(OfflinePage, NavigateErrorsOfTheWindowsControl) {
  using offline::Reason;
  const struct {
    unsigned long status;
    bool proxy;
    std::optional<Reason> reason;
  } cases[] = {
      {0x800C0004UL, false, Reason::kUnreachable}, {0x800C0004UL, true, Reason::kProxy},
      {0x800C0005UL, false, Reason::kNetwork},     {0x800C0005UL, true, Reason::kProxy},
      {0x800C000BUL, false, Reason::kNetwork},     {12007, false, Reason::kNetwork},
      {12029, false, Reason::kUnreachable},        {12150, false, Reason::kNetwork},
      {0x800C0019UL, false, Reason::kSecure},      {0x800C000EUL, true, Reason::kSecure},
      {12175, false, Reason::kSecure},             {407, false, Reason::kProxy},
      {404, false, std::nullopt},                  {500, true, std::nullopt},
      {0x80004004UL, false, std::nullopt},  // E_ABORT: a cancelled navigation
      {0x800C0002UL, false, std::nullopt},  // INET_E_INVALID_URL
      {0x800C0006UL, false, std::nullopt},  // INET_E_OBJECT_NOT_FOUND
  };
  for (const auto& c : cases)
    EXPECT_EQ(offline::ReasonOfNavigateError(static_cast<long>(c.status), c.proxy), c.reason)
        << std::hex << c.status << " proxy " << c.proxy;
}
