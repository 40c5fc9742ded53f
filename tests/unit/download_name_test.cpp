/*
 * Checks how a suggested download name becomes a free file name on disk. SafeName reduces the
 * suggestion to one plain name or to nothing, Numbered builds the variants, and ClaimFree tries
 * them in turn through a callback that takes a name or refuses it.
 */
#include "login/download_name.h"

#include <gtest/gtest.h>

#include <set>

using download_name::ClaimFree;
using download_name::Numbered;
using download_name::SafeName;

// Only the part after the last slash or backslash counts, so "dir/" leaves nothing; control and
// text direction characters drop out, as do outer dots and spaces.
TEST(DownloadName, SuggestionsBecomePlainFileNames) {
  const struct {
    const wchar_t* suggested;
    const wchar_t* safe;
  } cases[] = {
      {L"攻略.zip", L"攻略.zip"},
      {L"../../.bashrc", L"bashrc"},
      {L"..\\..\\Windows\\evil.exe", L"evil.exe"},
      {L"/etc/passwd", L"passwd"},
      {L"dir/", L""},
      {L"..", L""},
      {L"...", L""},
      {L"   ", L""},
      {L"", L""},
      {L"a\nb\tc\x7f.txt", L"abc.txt"},
      {L"invoice\x202Etxt.exe", L"invoicetxt.exe"},
      {L"  guide.pdf. ", L"guide.pdf"},
      {L"a b.txt", L"a b.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeName(c.suggested), c.safe) << c.suggested;
}

TEST(DownloadName, LongNamesAreCutToWholeCharacters) {
  std::wstring name = SafeName(std::wstring(400, L'攻'));  // 3 bytes each in UTF-8
  // The limit is 249 bytes of UTF-8: 83 characters make exactly 249, and one more would make 252.
  EXPECT_EQ(name, std::wstring(83, L'攻'));
  EXPECT_EQ(SafeName(std::wstring(300, L'a')).size(), 249u);
}

// Number 0 leaves the name as it is. The last dot starts the extension, except when it is the
// first character, as in ".profile".
TEST(DownloadName, NumbersGoBeforeTheExtension) {
  const struct {
    const wchar_t* name;
    int number;
    const wchar_t* numbered;
  } cases[] = {
      {L"a.zip", 0, L"a.zip"},      {L"a.zip", 1, L"a (1).zip"},   {L"a.tar.gz", 2, L"a.tar (2).gz"},
      {L"readme", 3, L"readme (3)"}, {L".profile", 1, L".profile (1)"}, {L"攻略.txt", 12, L"攻略 (12).txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(Numbered(c.name, c.number), c.numbered) << c.name << " " << c.number;
}

TEST(DownloadName, ClaimSkipsTakenNamesAndGivesUpAtTheLimit) {
  std::set<std::wstring> taken = {L"a.zip", L"a (1).zip", L"a (3).zip"};
  // Claiming also takes the name: after the first call holds "a (2).zip", the second has to pass 2
  // and 3 and gets 4.
  auto claim = [&taken](const std::wstring& name) { return taken.insert(name).second; };
  EXPECT_EQ(ClaimFree(L"a.zip", claim), L"a (2).zip");
  EXPECT_EQ(ClaimFree(L"a.zip", claim), L"a (4).zip");
  EXPECT_EQ(ClaimFree(L"b.zip", claim), L"b.zip");
  EXPECT_EQ(ClaimFree(L"", claim), L"");
  int tries = 0;
  EXPECT_EQ(ClaimFree(L"full.zip", [&tries](const std::wstring&) { return ++tries, false; }), L"");
  // The plain name is tried first, then the numbers 1 to kMostNumbers, hence one try more.
  EXPECT_EQ(tries, download_name::kMostNumbers + 1);
}
