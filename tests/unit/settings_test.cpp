// The settings file through ReadSystemSet / WriteSystemSet in the real data folder: the
// platform's profile functions on Windows, our reader and writer on Linux, the same cases.
#include "local/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "local/layout.h"
#include "platform/text.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#endif

using test_support::FsPath;
using test_support::ReadBytes;
using test_support::WriteBytes;

namespace {

const std::string kDefaultFile =
    "[Info]\r\ncode=\r\npwd=\r\nrem=1\r\n[Setting]\r\nsoundoff=0\r\nautostart=0\r\nautologin=0\r\n"
    "screenshots=Ctrl+Shift+A\r\nscreentoggle=F10\r\nfullscreen=F11\r\n[Start]\r\nfirststart=1\r\n";

std::wstring Read(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue) {
  wchar_t buffer[kSettingBufferSize];
  std::fill(std::begin(buffer), std::end(buffer), L'#');
  ReadSystemSet(section, key, defaultValue, buffer);
  return buffer;
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    res_ = FsPath(layout::ResFolder());
    std::filesystem::remove_all(FsPath(layout::DataFolderPath()));
    std::filesystem::create_directories(res_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::permissions(res_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(FsPath(layout::DataFolderPath()), ignored);
  }
  std::wstring Path() const { return layout::SettingsPath(); }
  std::filesystem::path res_;
};

}  // namespace

TEST(SettingsPath, KeepsTheDoubledSlashAfterTheDataFolder) {
  std::wstring folder = GetDataFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(folder.back() == L'\\' || folder.back() == L'/');
  EXPECT_EQ(layout::SettingsPath(), folder + L"res//systemset.ini");
  EXPECT_EQ(GetDataFolder(), folder);  // kept for the process
}

TEST_F(SettingsFile, WithoutAFileEveryReaderGetsItsDefault) {
  EXPECT_EQ(Read(L"Info", L"rem", L"1"), L"1");
  EXPECT_EQ(Read(L"Setting", L"autologin", L"0"), L"0");
  EXPECT_EQ(Read(L"Setting", L"screentoggle", L"0"), L"0");
  EXPECT_EQ(Read(L"Setting", L"fullscreen", L"0"), L"0");
  EXPECT_EQ(Read(L"Setting", L"start", L"-1"), L"-1");
  EXPECT_EQ(Read(L"Start", L"firststart", L"0"), L"0");
}

TEST_F(SettingsFile, ValuesAndTheirReadingRules) {
  WriteBytes(Path(), "[Info]\r\nrem=00\r\ncode=\r\n[setting]\r\nAUTOLOGIN=0\r\nstart= 1001\r\n"
                     "[Start]\r\nfirststart=1001a\r\n[Other]\r\nstart=abc\r\n");
  EXPECT_TRUE(IsFlagOn(Read(L"Info", L"rem", L"1")));      // "00" is on
  EXPECT_TRUE(IsFlagOn(Read(L"Info", L"code", L"x")));     // the empty text is on
  EXPECT_FALSE(IsFlagOn(Read(L"Setting", L"autologin", L"1")));
  EXPECT_EQ(text::ReadDecimal(Read(L"Setting", L"start", L"-1")), 1001);
  EXPECT_EQ(text::ReadDecimal(Read(L"Start", L"firststart", L"0")), 1001);
  EXPECT_EQ(text::ReadDecimal(Read(L"Other", L"start", L"-1")), 0);
}

TEST_F(SettingsFile, FirstExtractionAddsStartAsFourteenthLine) {
  WriteBytes(Path(), kDefaultFile);
  WriteSystemSet(L"Setting", L"start", L"1001");
  WriteSystemSet(L"Start", L"firststart", L"0");
  std::string after = ReadBytes(Path());
  std::string expected = kDefaultFile;
  expected.replace(expected.find("fullscreen=F11\r\n") + 16, 0, "start=1001\r\n");
  expected.replace(expected.find("firststart=1"), 12, "firststart=0");
  EXPECT_EQ(after, expected);
  EXPECT_EQ(Read(L"Setting", L"start", L"-1"), L"1001");
}

TEST_F(SettingsFile, WriteCreatesTheFileWhenOnlyTheFolderExists) {
  WriteSystemSet(L"Setting", L"start", L"1001");
  EXPECT_EQ(Read(L"Setting", L"start", L"-1"), L"1001");
  EXPECT_EQ(ReadBytes(Path()).find("[Setting]"), 0u);
}

TEST_F(SettingsFile, WriteWithoutTheFolderChangesNothing) {
  std::filesystem::remove_all(res_);
  WriteSystemSet(L"Setting", L"start", L"1001");
  EXPECT_FALSE(std::filesystem::exists(FsPath(Path())));
  EXPECT_EQ(Read(L"Setting", L"start", L"-1"), L"-1");
}

TEST_F(SettingsFile, ReadOnlyFileKeepsItsContent) {
  WriteBytes(Path(), kDefaultFile);
  std::filesystem::permissions(FsPath(Path()), std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::group_read);
#ifdef _WIN32
  // Wine lets a process of the root user write a read-only file; real Windows never does.
  HANDLE probe = CreateFileW(Path().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    std::filesystem::permissions(FsPath(Path()), std::filesystem::perms::owner_all);
    GTEST_SKIP() << "this system writes read-only files for the current user";
  }
#endif
  WriteSystemSet(L"Setting", L"start", L"1001");
  EXPECT_EQ(Read(L"Setting", L"start", L"-1"), L"-1");
  std::filesystem::permissions(FsPath(Path()), std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadBytes(Path()), kDefaultFile);
}

TEST_F(SettingsFile, LongValuesAreCutTo259Units) {
  std::string value(300, 'v');
  WriteBytes(Path(), "[a]\r\nk=" + value + "\r\n");
  EXPECT_EQ(Read(L"a", L"k", L""), std::wstring(259, L'v'));
  EXPECT_EQ(Read(L"a", L"missing", std::wstring(300, L'd').c_str()), std::wstring(259, L'd'));
}

TEST_F(SettingsFile, HostileFilesNeverLoseOtherKeys) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131 + 7) & 0xFF);
  std::string hugeLine = "[a]\r\nhuge=" + std::string(10 * 1024 * 1024, 'x') + "\r\nk=1\r\n";
  const std::string files[] = {
      "[Setting]\r\nkeep=yes\r\n" + binary,
      hugeLine + "[Setting]\r\nkeep=yes\r\n",
      "no equals here\r\n[Setting]\r\njust a line\r\nkeep=yes",
      "[Setting]\r\nkeep=yes\r\n[Setting]\r\nkeep=no\r\n",
      "[Setting]\nkeep=yes\nother=1\n",
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file.substr(0, 40));
    WriteBytes(Path(), file);
    EXPECT_EQ(Read(L"Setting", L"keep", L"gone"), L"yes");
    WriteSystemSet(L"Setting", L"start", L"1001");
    EXPECT_EQ(Read(L"Setting", L"start", L"-1"), L"1001");
    EXPECT_EQ(Read(L"Setting", L"keep", L"gone"), L"yes");
  }
  WriteBytes(Path(), hugeLine);
  EXPECT_EQ(Read(L"a", L"k", L"d"), L"1");
}

TEST_F(SettingsFile, EmptyKeyNameIsAKeyLikeAnyOther) {
  WriteBytes(Path(), "[a]\r\nk=1\r\n");
  WriteSystemSet(L"a", L"", L"e");
  EXPECT_EQ(Read(L"a", L"", L"d"), L"e");
  EXPECT_EQ(Read(L"a", L"k", L"d"), L"1");
}

TEST_F(SettingsFile, ChineseValuesRoundTrip) {
  WriteSystemSet(L"Info", L"code", L"玩家一号");
  EXPECT_EQ(Read(L"Info", L"code", L""), L"玩家一号");
}
