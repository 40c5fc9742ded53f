/*
 * Pins down a store of allow and deny answers per web origin, kept as text with one answer per
 * line. The cases fix which strings pass as an origin, which lines parsing drops, how many sites
 * fit, and that what is set, saved and loaded again formats to the same text. The last test alone
 * goes to the disk, in a scratch folder of its own.
 */
#include "local/site_permissions.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "test_support.h"

// The case with a line break matters because the file format is one answer per line: stored as it
// stands, that string would read back as two answers, the second one an allow.
TEST(SitePermissions, OnlySerializedOriginsAreStored) {
  const struct {
    std::string origin;
    bool ok;
  } cases[] = {
      {"http://127.0.0.1:8080", true},
      {"https://game.example.com", true},
      {"http://[::1]:80", true},
      {"http://xn--fiqs8s.example", true},
      {"http://game.example.com/path", false},
      {"http://a b", false},
      {"HTTP://upper", false},
      {"file://", false},
      {"://host", false},
      {"http:/host", false},
      {"http://host\nallow http://evil", false},
      {"http://" + std::string(400, 'a'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(SitePermissions::IsOrigin(c.origin), c.ok) << c.origin;
}

TEST(SitePermissions, ParseKeepsWellFormedLinesOnly) {
  SitePermissions store;
  // Covers a CR LF ending and a last line without any ending, both of which count. The two spaces
  // in the third line would leave an origin that starts with a space, so the lookups below try it
  // with and without one.
  store.Parse("allow http://a:1\r\ndeny http://b\nallow  http://c\nmaybe http://d\nallow http://e/x\n"
              "deny http://f");
  EXPECT_EQ(store.Find("http://a:1"), SitePermissions::Answer::kAllowed);
  EXPECT_EQ(store.Find("http://b"), SitePermissions::Answer::kDenied);
  EXPECT_EQ(store.Find("http://f"), SitePermissions::Answer::kDenied);
  for (const char* skipped : {"http://c", " http://c", "http://d", "http://e/x", "http://e"})
    EXPECT_EQ(store.Find(skipped), SitePermissions::Answer::kNotAsked) << skipped;
  EXPECT_EQ(store.Origins(true), std::vector<std::string>{"http://a:1"});
  EXPECT_EQ(store.Origins(false), (std::vector<std::string>{"http://b", "http://f"}));
}

TEST(SitePermissions, StoreIsBoundedAndChangesAnswers) {
  std::string many;
  // Fifty lines more than the store takes; the surplus is dropped and parsing still keeps the
  // rest.
  for (std::size_t i = 0; i < SitePermissions::kMostSites + 50; ++i) many += "deny http://s" + std::to_string(i) + "\n";
  SitePermissions store;
  store.Parse(many);
  EXPECT_EQ(store.Origins(false).size(), SitePermissions::kMostSites);
  EXPECT_FALSE(store.Set("http://new", true));
  EXPECT_TRUE(store.Set("http://s0", true));  // an answer already kept may change
  EXPECT_EQ(store.Find("http://s0"), SitePermissions::Answer::kAllowed);
  EXPECT_FALSE(store.Set("not an origin", true));
}

TEST(SitePermissions, SaveAndLoadRoundTripThroughTheFile) {
  test_support::ScratchFolder folder;
  const std::wstring path = folder.File(L"site_permissions.txt");
  SitePermissions store;
  store.Load(path);  // missing: no answers
  EXPECT_TRUE(store.Origins(true).empty());
  ASSERT_TRUE(store.Set("http://127.0.0.1:8080", true));
  ASSERT_TRUE(store.Set("http://other:1", false));
  ASSERT_TRUE(store.Save(path));
  EXPECT_FALSE(files::PathExists(path + L".new"));
  SitePermissions again;
  again.Load(path);
  EXPECT_EQ(again.Format(), "allow http://127.0.0.1:8080\ndeny http://other:1\n");

  // An oversized file reads as no answers at all.
  test_support::WriteBytes(path, "allow http://a\n" + std::string(SitePermissions::kMostFileBytes, '#'));
  // The allow line is well formed, so the size alone, 15 bytes past the limit, keeps it from being
  // read.
  again.Load(path);
  EXPECT_EQ(again.Find("http://a"), SitePermissions::Answer::kNotAsked);
}
