// The remembered login values: the lenient Base64 decoding and what the settings file gives.
#include "login/remembered_login.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "local/layout.h"
#include "local/settings.h"
#include "test_support.h"

TEST(RememberedLogin, Base64SkipsWhatIsNotInTheAlphabetAndKeepsAtMostTheLimit) {
  struct Case {
    std::wstring text;
    std::size_t limit;
    std::string bytes;
  } cases[] = {
      {L"", 1023, ""},
      {L"ZGVtbw==", 1023, "demo"},
      {L"ZGVt bw", 1023, "demo"},            // white space and missing padding
      {L"Z=G*V-t.b_w=", 1023, "demo"},       // "=" and other strangers are skipped anywhere
      {L"1rvM+w==", 1023, "\xd6\xbb\xcc\xfb"},  // ANSI (GBK) bytes stay bytes
      {L"YWJj/+8=", 1023, "abc\xff\xef"},
      {L"ZGVtbw", 2, "de"},
      {L"!!!", 1023, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeBase64Lenient(c.text, c.limit), c.bytes) << std::string(c.text.begin(), c.text.end());
  std::wstring long_text;
  for (int i = 0; i < 500; ++i) long_text += L"QUFB";  // 1500 bytes of "A"
  EXPECT_EQ(DecodeBase64Lenient(long_text), std::string(1023, 'A'));
}

TEST(RememberedLogin, ReadsTheAccountAndTheFlags) {
  std::filesystem::path res = test_support::FsPath(layout::ResFolder());
  std::filesystem::remove_all(test_support::FsPath(layout::DataFolderPath()));
  std::filesystem::create_directories(res);

  RememberedLogin none = ReadRememberedLogin();  // no file: the defaults
  EXPECT_EQ(none.account, "");
  EXPECT_TRUE(none.remember);
  EXPECT_FALSE(none.autoLogin);

  struct Case {
    const wchar_t* code;
    const wchar_t* rem;
    const wchar_t* autologin;
    std::string account;
    bool remember, autoLogin;
  } cases[] = {
      {L"ZGVtbw==", L"0", L"1", "demo", false, true},
      {L"", L"yes", L"0", "", true, false},
      {L"cGxheWVy", L"", L"", "player", true, true},  // only "0" is off
  };
  for (const Case& c : cases) {
    WriteSystemSet(L"Info", L"code", c.code);
    WriteSystemSet(L"Info", L"pwd", L"c2VjcmV0");
    WriteSystemSet(L"Info", L"rem", c.rem);
    WriteSystemSet(L"Setting", L"autologin", c.autologin);
    RememberedLogin got = ReadRememberedLogin();
    EXPECT_EQ(got.account, c.account);
    EXPECT_EQ(got.remember, c.remember);
    EXPECT_EQ(got.autoLogin, c.autoLogin);
  }
  std::filesystem::remove_all(test_support::FsPath(layout::DataFolderPath()));
}
