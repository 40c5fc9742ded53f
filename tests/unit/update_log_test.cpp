/*
 * Checks how an update log line is formatted and how such lines reach the file. Formatting is
 * tested on plain values, while the file tests use a fixture that empties the data folder and
 * creates the resource folder first, as the writer does not create it. Writing gives 0 for a line
 * that was appended and -1 for one that was lost, and a lost line leaves the file as it was.
 * Deleting an oversized log is a separate call on the path.
 */
#include "local/update_log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "local/layout.h"
#include "local/settings.h"
#include "platform/files.h"
#include "platform/text.h"
#include "test_support.h"

using test_support::FsPath;
using test_support::ReadBytes;
using test_support::WriteBytes;

// Month, day and time fields take two places, filled with a space, so the time is 19 characters
// long for any four-digit year. The size sum in the append test relies on that.
TEST(UpdateLogLine, PadsEveryNumberWithSpaces) {
  struct Case {
    LocalTime time;
    const wchar_t* message;
    const wchar_t* expected;
  } cases[] = {
      {{2016, 8, 3, 9, 5, 7}, L"Finish Update.", L"2016- 8- 3  9: 5: 7 : \tUpdateModule\tFinish Update."},
      {{2026, 12, 31, 23, 59, 58}, L"", L"2026-12-31 23:59:58 : \tUpdateModule\t"},
      {{2027, 1, 1, 0, 0, 0}, L"中文", L"2027- 1- 1  0: 0: 0 : \tUpdateModule\t中文"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatUpdateLogLine(c.time, c.message), c.expected);
}

class UpdateLogFile : public ::testing::Test {
 protected:
  // The folder lies at a fixed place shared by the tests, so a log left by an earlier one would
  // upset the exact size and content checks.
  void SetUp() override {
    std::filesystem::remove_all(FsPath(layout::DataFolderPath()));
    std::filesystem::create_directories(FsPath(layout::ResFolder()));
  }
  void TearDown() override { std::filesystem::remove_all(FsPath(layout::DataFolderPath())); }
};

TEST_F(UpdateLogFile, AppendsUtf16LineswithoutByteOrderMark) {
  ASSERT_EQ(WriteUpdateLog(L"http://127.0.0.1/getClientVersion.php?v=1.0.0.1"), 0);
  ASSERT_EQ(WriteUpdateLog(L"====================="), 0);
  std::string bytes = ReadBytes(layout::UpdateLogPath());
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_NE(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(bytes[1], '\0');  // the year's first digit as a UTF-16LE unit
  std::string second = text::ToUtf16Le(L" : \tUpdateModule\t=====================\r\n");
  EXPECT_EQ(bytes.substr(bytes.size() - second.size()), second);
  std::string firstEnd = text::ToUtf16Le(L"v=1.0.0.1\r\n");
  EXPECT_NE(bytes.find(firstEnd), std::string::npos);
  // Two lines, each "<19-character time> : \tUpdateModule\t<message>\r\n".
  std::size_t expected = 2 * (19 + 17 + 2) + text::ToUtf16Le(L"http://127.0.0.1/getClientVersion.php?v=1.0.0.1").size() / 2 + 21;
  // Counted in UTF-16 units: 2 * 38 for the fixed parts, 47 for the address and 21 for the equals
  // signs make 144, which is 288 bytes.
  EXPECT_EQ(bytes.size(), expected * 2);
}

TEST_F(UpdateLogFile, MissingResFolderFailsQuietly) {
  std::filesystem::remove_all(FsPath(layout::ResFolder()));
  EXPECT_EQ(WriteUpdateLog(L"lost"), -1);
  EXPECT_FALSE(std::filesystem::exists(FsPath(layout::UpdateLogPath())));
}

TEST_F(UpdateLogFile, AHeldFileLosesTheLineAndStaysWhole) {
  ASSERT_EQ(WriteUpdateLog(L"first"), 0);
  std::string before = ReadBytes(layout::UpdateLogPath());
  {
    // The inner block ends the exclusive hold before the file is read back and before the third
    // line is written, both of which need to open it.
    auto holder = files::ExclusiveFile::OpenExisting(layout::UpdateLogPath());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(WriteUpdateLog(L"second"), -1);
  }
  EXPECT_EQ(ReadBytes(layout::UpdateLogPath()), before);
  EXPECT_EQ(WriteUpdateLog(L"third"), 0);
}

TEST_F(UpdateLogFile, SizeLimitKeepsExactly10MiB) {
  std::wstring path = layout::UpdateLogPath();
  WriteBytes(path, std::string(kUpdateLogLimit, 'a'));
  EXPECT_FALSE(DeleteUpdateLogIfTooLarge(path));
  EXPECT_EQ(files::FileSize(path), kUpdateLogLimit);
  // One byte over the limit removes the whole file; it is not trimmed to size.
  WriteBytes(path, std::string(kUpdateLogLimit + 1, 'a'));
  EXPECT_TRUE(DeleteUpdateLogIfTooLarge(path));
  EXPECT_FALSE(files::PathExists(path));
  EXPECT_FALSE(DeleteUpdateLogIfTooLarge(path));  // missing: nothing to do
}
