// Unpacking archives into a folder (hostile names, pieces, checksums, times, broken archives)
// and the default data of the launcher's own archive in the real data folder.
#include "install/default_data.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

#include "install/zip_entry_name.h"
#include "install/zip_extract.h"
#include "local/layout.h"
#include "local/settings.h"
#include "platform/text.h"
#include "test_support.h"

namespace fs = std::filesystem;
using test_support::FsPath;
using test_support::ReadBytes;
using test_support::WriteBytes;

namespace {

std::vector<unsigned char> Fixture(const char* name) {
  std::string bytes = ReadBytes(text::FromUtf8(std::string(ZIP_FIXTURES) + "/" + name));
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

bool KeepAll(const std::wstring&) { return false; }

// Every file and folder below `root`, as generic relative paths.
std::set<std::string> Tree(const fs::path& root) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    out.insert(fs::relative(e.path(), root).generic_string());
  }
  return out;
}

std::int64_t WriteTime(const fs::path& p) {
  // C++17 has no clock conversion: go through "now" on both clocks and round to whole seconds.
  auto since = fs::last_write_time(p) - fs::file_time_type::clock::now();
  auto system = std::chrono::system_clock::now() +
                std::chrono::duration_cast<std::chrono::system_clock::duration>(since);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch()).count();
  return (ms + 500) / 1000;
}

}  // namespace

TEST(EntryName, RulesRepeatUntilNothingChanges) {
  using namespace std::string_literals;
  const struct {
    std::wstring in;
    std::wstring out;
  } cases[] = {
      {L"systemset.ini", L"systemset.ini"},
      {L"C:\\x.txt", L"x.txt"},
      {L"C:C:/x.txt", L"x.txt"},
      {L"\\\\server\\share\\x", L"server\\share\\x"},
      {L"a\\..\\..\\x", L"x"},
      {L"a/b/../x", L"x"},
      {L"../x", L"x"},
      {L"..\\..\\..\\x", L"x"},
      {L"sub/dir/", L"sub/dir/"},
      {L"..", L""},
      {L"a/..", L""},
      {L"", L""},
      {L"..x/y", L"..x/y"},
      {L"a..b\\c", L"a..b\\c"},
      // The file system would cut the name at the NUL; no control character is taken.
      {L"systemset.ini\0x"s, L""},
      {L"a/b\0"s, L""},
      {L"new\nline.txt", L""},
      {L"tab\t.txt", L""},
      {L"del\x7f.txt", L""},
      {L"c1\x85.txt", L""},
      {L"caf\xe9.txt", L"caf\xe9.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeEntryNameSafe(c.in), c.out) << text::ToUtf8(c.in);
}

TEST(ExtractArchive, HostileNamesLandInsideTheFolder) {
  test_support::ScratchFolder scratch;
  const fs::path root = FsPath(scratch.Path());
  const fs::path target = root / "data" / "res";
  fs::create_directories(target);
  ASSERT_TRUE(ExtractArchive(Fixture("hostile.zip"), scratch.Path() + L"\\data\\res", KeepAll));

  // Nothing outside the extraction folder.
  std::set<std::string> everything = Tree(root);
  for (const std::string& p : everything) {
    EXPECT_TRUE(p == "data" || p.rfind("data/res", 0) == 0) << p;
  }
  std::ifstream expected(std::string(ZIP_FIXTURES) + "/hostile.txt");
  std::string line;
  std::set<std::string> inside = Tree(target);
  while (std::getline(expected, line)) {
    std::string name = line.substr(0, line.find('\t'));
    std::string where = line.substr(line.find('\t') + 1);
    if (where.empty()) continue;
    ASSERT_TRUE(inside.count(where)) << name << " should be at " << where;
    if (name.back() == '/') {
      EXPECT_TRUE(fs::is_directory(target / where)) << where;
    } else {
      EXPECT_EQ(ReadBytes(test_support::WidePath(target / where)), name) << where;
    }
  }
  EXPECT_FALSE(fs::exists(target.parent_path() / "lead-climb.txt"));
}

TEST(ExtractArchive, ANameWithANulLeavesThePlayersSettingsAlone) {
  for (const char* archive : {"nul-name.zip", "nul-name-badcrc.zip"}) {
    test_support::ScratchFolder scratch;
    const std::string players = "[Setting]\r\nfullscreen=F9\r\n";
    WriteBytes(scratch.File(L"systemset.ini"), players);
    // The keep rule of the default data: the settings file stays when it is there.
    ASSERT_TRUE(ExtractArchive(Fixture(archive), scratch.Path(),
                               [](const std::wstring& name) { return name == L"systemset.ini"; }));
    EXPECT_EQ(ReadBytes(scratch.File(L"systemset.ini")), players) << archive;
    EXPECT_EQ(Tree(FsPath(scratch.Path())), (std::set<std::string>{"systemset.ini"})) << archive;
  }
}

TEST(ExtractArchive, EntriesOfManyPiecesAndABrokenChecksum) {
  test_support::ScratchFolder scratch;
  ASSERT_TRUE(ExtractArchive(Fixture("pieces.zip"), scratch.Path(), KeepAll));
  EXPECT_EQ(ReadBytes(scratch.File(L"big.bin")), ReadBytes(text::FromUtf8(std::string(ZIP_FIXTURES) + "/big.bin")));
  EXPECT_EQ(ReadBytes(scratch.File(L"good.txt")), "good");

  // A file the archive would replace with a broken entry keeps its old content.
  WriteBytes(scratch.File(L"broken.txt"), "old content");
  ASSERT_TRUE(ExtractArchive(Fixture("badcrc.zip"), scratch.Path(), KeepAll));
  EXPECT_EQ(ReadBytes(scratch.File(L"broken.txt")), "old content");
  EXPECT_EQ(Tree(FsPath(scratch.Path())), (std::set<std::string>{"big.bin", "broken.txt", "good.txt"}));
}

TEST(ExtractArchive, BrokenAndEmptyArchivesWriteNothing) {
  for (const char* name : {"corrupt.zip", "truncated.zip", "empty.zip"}) {
    test_support::ScratchFolder scratch;
    // minizip refuses an archive without entries as not found; either way nothing is written.
    bool opened = ExtractArchive(Fixture(name), scratch.Path(), KeepAll);
    if (std::string(name) != "empty.zip") {
      EXPECT_FALSE(opened) << name;
    }
    EXPECT_TRUE(Tree(FsPath(scratch.Path())).empty()) << name;
  }
  test_support::ScratchFolder scratch;
  EXPECT_FALSE(ExtractArchive({}, scratch.Path(), KeepAll));
}

TEST(ExtractArchive, FilesTakeTheEntryTimesAndSkipIsAsked) {
  test_support::ScratchFolder scratch;
  std::vector<std::wstring> asked;
  ASSERT_TRUE(ExtractArchive(Fixture("times.zip"), scratch.Path(), [&](const std::wstring& n) {
    asked.push_back(n);
    return false;
  }));
  EXPECT_EQ(asked, (std::vector<std::wstring>{L"dos-time.txt", L"ut-time.txt"}));
  EXPECT_EQ(WriteTime(FsPath(scratch.File(L"ut-time.txt"))), 1234567890);
  // The MS-DOS fields are local time: 2020-02-29 23:59:58 in the zone the test runs in.
  std::tm local{};
  local.tm_year = 120, local.tm_mon = 1, local.tm_mday = 29;
  local.tm_hour = 23, local.tm_min = 59, local.tm_sec = 58, local.tm_isdst = -1;
  EXPECT_EQ(WriteTime(FsPath(scratch.File(L"dos-time.txt"))), std::mktime(&local));
}

class DefaultData : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = layout::DataFolderPath();
    fs::remove_all(FsPath(data_));
    fs::create_directories(FsPath(data_));
  }
  void TearDown() override { fs::remove_all(FsPath(data_)); }
  std::wstring Setting(const wchar_t* section, const wchar_t* key) {
    wchar_t value[kSettingBufferSize];
    ReadSystemSet(section, key, L"(none)", value);
    return value;
  }
  std::wstring data_;
};

TEST_F(DefaultData, FirstStartUnpacksBothFilesAndStampsTheVersion) {
  ExtractDefaultData(data_);
  const fs::path res = FsPath(layout::ResFolder());
  EXPECT_NE(ReadBytes(test_support::WidePath(res / "systemset.ini")).find("screentoggle=F10"), std::string::npos);
  EXPECT_EQ(fs::file_size(res / "uninstall.ico"), 1150u);
  EXPECT_EQ(Setting(L"Setting", L"start"), L"1001");
  EXPECT_EQ(Setting(L"Start", L"firststart"), L"1");
  EXPECT_EQ(Setting(L"Setting", L"fullscreen"), L"F11");
  // The icon keeps the archive's time, far from now.
  EXPECT_LT(WriteTime(res / "uninstall.ico"), std::chrono::duration_cast<std::chrono::seconds>(
                                                  std::chrono::system_clock::now().time_since_epoch())
                                                      .count() - 3600);
}

TEST_F(DefaultData, KeepsThePlayersSettingsAndRemovesAStaleArchive) {
  const fs::path res = FsPath(layout::ResFolder());
  fs::create_directories(res);
  WriteBytes(test_support::WidePath(res / "systemset.ini"), "[Setting]\r\nfullscreen=F9\r\n");
  WriteBytes(test_support::WidePath(res / "data.zip"), "stale");
  ExtractDefaultData(data_);
  EXPECT_EQ(Setting(L"Setting", L"fullscreen"), L"F9");
  EXPECT_EQ(Setting(L"Setting", L"start"), L"1001");
  EXPECT_EQ(Setting(L"Start", L"firststart"), L"(none)");
  EXPECT_TRUE(fs::exists(res / "uninstall.ico"));
  EXPECT_FALSE(fs::exists(res / "data.zip"));

  // With the version in place nothing happens: a new stale archive and a removed icon stay so.
  WriteBytes(test_support::WidePath(res / "data.zip"), "stale");
  fs::remove(res / "uninstall.ico");
  ExtractDefaultData(data_);
  EXPECT_TRUE(fs::exists(res / "data.zip"));
  EXPECT_FALSE(fs::exists(res / "uninstall.ico"));

  // Another version by hand: extracted again, settings kept.
  WriteSystemSet(L"Setting", L"start", L"1000");
  ExtractDefaultData(data_);
  EXPECT_TRUE(fs::exists(res / "uninstall.ico"));
  EXPECT_EQ(Setting(L"Setting", L"fullscreen"), L"F9");
  EXPECT_EQ(Setting(L"Setting", L"start"), L"1001");
}

TEST(DefaultDataWithoutFolder, AnEmptyDataFolderWritesNothing) {
  // The res folder would otherwise be made at the drive's root.
  ExtractDefaultData(L"");
  EXPECT_FALSE(fs::exists(FsPath(L"\\res\\uninstall.ico")));
}
