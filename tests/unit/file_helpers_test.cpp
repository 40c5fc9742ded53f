/*
 * Checks the file helpers for digests, version texts and empty folders against real files in a
 * scratch folder. GetFileMd5 reports success by its return value and appends the digest to the
 * caller's string, while GetFileVersionText tells its failures apart by the text it returns.
 * IsFolderEmpty answers true also when it cannot search the path, so true does not prove that a
 * folder exists.
 */
#include "local/file_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/process.h"
#include "platform/text.h"
#include "test_support.h"

using test_support::ScratchFolder;
using test_support::WriteBytes;

TEST(GetFileMd5, Rfc1321TestSuite) {
  struct Case {
    std::string content;
    const wchar_t* digest;
  } cases[] = {
      {"", L"d41d8cd98f00b204e9800998ecf8427e"},
      {"a", L"0cc175b9c0f1b6a831c399e269772661"},
      {"abc", L"900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", L"f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", L"c3fcd3d76192e4007dfb496cca67e13b"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       L"57edf4a22be3c955ac49da2e2107b67a"},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    // The same path serves for every case, so each digest also depends on the earlier content
    // being replaced in full.
    std::wstring path = folder.File(L"m.bin");
    WriteBytes(path, c.content);
    std::wstring out;
    EXPECT_EQ(GetFileMd5(path, out), 1);
    EXPECT_EQ(out, c.digest) << c.content;
  }
}

TEST(GetFileMd5, DigestsAcrossBlockBoundariesAndAppends) {
  ScratchFolder folder;
  std::wstring path = folder.File(L"数据 文件.bin");
  // 3 MiB + 1 byte of a known pattern: crosses the reader's blocks.
  std::string content(3 * 1024 * 1024 + 1, '\0');
  // 251 is prime and does not divide a block size that is a power of two, so equal-sized blocks
  // differ and one read twice or out of order changes the digest.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 251);
  WriteBytes(path, content);
  std::wstring out = L"prefix:";
  ASSERT_EQ(GetFileMd5(path, out), 1);
  EXPECT_EQ(out.size(), 7u + 32u);
  EXPECT_EQ(out.substr(0, 7), L"prefix:");
  std::wstring again;
  GetFileMd5(path, again);
  // Text already in the string stays in front and does not enter the digest: a run into an empty
  // string gives the same 32 digits.
  EXPECT_EQ(out.substr(7), again);
}

// `out` is not cleared between the calls, so the one check at the end covers all three failures.
TEST(GetFileMd5, FailuresGiveZeroAndNoText) {
  ScratchFolder folder;
  std::wstring out;
  EXPECT_EQ(GetFileMd5(folder.File(L"missing.bin"), out), 0);
  EXPECT_EQ(GetFileMd5(folder.Path(), out), 0);  // a folder
  EXPECT_EQ(GetFileMd5(L"", out), 0);
  EXPECT_EQ(out, L"");
}

TEST(GetFileVersionText, OwnExecutableAndFixedTexts) {
  // The running test program carries this version itself, so no separate file is needed.
  EXPECT_EQ(GetFileVersionText(process::ModuleFileName()), L"1.0.0.1");
  ScratchFolder folder;
  EXPECT_EQ(GetFileVersionText(folder.File(L"missing.exe")), L"");
  std::wstring plain = folder.File(L"plain.exe");
  WriteBytes(plain, "MZ but not really a program");
  // A file that exists but holds no version gives this fixed text, unlike a missing one, which
  // gives an empty string. The spelling is compared exactly as it stands.
  EXPECT_EQ(GetFileVersionText(plain), L"None VerSion Supprot");
  std::wstring empty = folder.File(L"empty.exe");
  WriteBytes(empty, "");
  EXPECT_EQ(GetFileVersionText(empty), L"None VerSion Supprot");
}

TEST(GetFileVersionText, JoinsTheFileVersionOfEveryTranslationInOrder) {
  // 0409/04b0 "2.0.0.7", 0804/03a8 "1.0.0.1", 0407/04e4 without strings (adds nothing).
  EXPECT_EQ(GetFileVersionText(text::FromUtf8(VERSION_FIXTURE_PATH)), L"2.0.0.71.0.0.1");
}

TEST(GetFileVersionText, ACopyCarriesItsVersion) {
  ScratchFolder folder;
  std::wstring copy = folder.File(L"副本.exe");
  std::filesystem::copy_file(test_support::FsPath(process::ModuleFileName()),
                             test_support::FsPath(copy));
  EXPECT_EQ(GetFileVersionText(copy), L"1.0.0.1");
}

// Any entry counts as content, even a subfolder that is itself empty.
TEST(IsFolderEmpty, Cases) {
  ScratchFolder folder;
  namespace fs = std::filesystem;
  fs::path root = test_support::FsPath(folder.Path());
  fs::create_directories(root / "empty");
  fs::create_directories(root / "withEmptySub" / "sub");
  fs::create_directories(root / "withFile");
  WriteBytes(folder.File(L"withFile/f.txt"), "x");
  fs::create_directories(root / test_support::FsPath(L"中文目录"));
  WriteBytes(folder.File(L"中文目录/文件"), "x");
  WriteBytes(folder.File(L"plain.txt"), "x");
  struct Case {
    std::wstring path;
    bool empty;
  } cases[] = {
      {folder.File(L"empty"), true},
      {folder.File(L"withEmptySub"), false},
      {folder.File(L"withFile"), false},
      {folder.File(L"中文目录"), false},
      {folder.File(L"missing"), true},
      {folder.File(L"plain.txt"), true},  // a file cannot be searched as a folder
      {std::wstring(300, L'x'), true},     // the pattern does not fit 259 characters
  };
  for (const Case& c : cases) EXPECT_EQ(IsFolderEmpty(c.path), c.empty) << text::ToUtf8(c.path);
}

TEST(IsFolderEmpty, PatternLengthLimit) {
  ScratchFolder folder;
  std::wstring base = folder.Path();
  // Leaves room for the last folder name below: with a base of 199 characters the shorter one
  // still gets 255 - 199 - 1 = 55.
  ASSERT_LT(base.size(), 200u);
  // "<path>\*.*" may be 259 characters at most: a path of 255 is searched, 256 is not.
  std::wstring fits = base + L"/" + std::wstring(255 - base.size() - 1, L'f');
  // "\*.*" adds 4 characters: 255 + 4 = 259 just fits, 256 + 4 = 260 does not.
  std::wstring tooLong = base + L"/" + std::wstring(256 - base.size() - 1, L'g');
  for (const std::wstring& p : {fits, tooLong}) {
    std::filesystem::create_directories(test_support::FsPath(p));
    // Both folders hold a file, so the true expected for the longer path can come only from its
    // length.
    WriteBytes(p + L"/x", "x");
  }
  EXPECT_FALSE(IsFolderEmpty(fits));
  EXPECT_TRUE(IsFolderEmpty(tooLong));
}
