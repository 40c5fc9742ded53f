// Under Windows (and Wine) the platform's own profile functions are the reference for our INI
// reader, which the Linux edition uses: every case must read the same through both.
#include <windows.h>

#include <gtest/gtest.h>

#include "ini_case_table.h"
#include "platform/ini_text.h"
#include "platform/text.h"
#include "test_support.h"

namespace {

std::wstring FromAnsi(const std::string& bytes) {
  if (bytes.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

std::wstring Platform(const std::wstring& path, const wchar_t* section, const wchar_t* key,
                      const wchar_t* defaultValue) {
  wchar_t buffer[MAX_PATH] = L"";
  GetPrivateProfileStringW(section, key, defaultValue, buffer, MAX_PATH, path.c_str());
  return buffer;
}

std::wstring Ours(const std::string& bytes, const wchar_t* section, const wchar_t* key,
                  const wchar_t* defaultValue) {
  std::wstring value;
  return IniText(FromAnsi(bytes)).Find(section, key, value) ? value : defaultValue;
}

}  // namespace

TEST(ProfileOracle, ReadCasesAgreeWithThePlatform) {
  test_support::ScratchFolder folder;
  std::size_t count = 0;
  const IniReadCase* cases = IniReadCases(count);
  for (std::size_t i = 0; i < count; ++i) {
    const IniReadCase& c = cases[i];
    SCOPED_TRACE(c.name);
    // A new file name per case: the platform caches what it has read by name.
    std::wstring path = folder.File(L"case" + std::to_wstring(i) + L".ini");
    test_support::WriteBytes(path, c.content);
    EXPECT_EQ(Platform(path, c.section, c.key, c.defaultValue), c.expected);
    EXPECT_EQ(Ours(c.content, c.section, c.key, c.defaultValue), c.expected);
  }
}

TEST(ProfileOracle, WriteCasesAgreeWithThePlatform) {
  test_support::ScratchFolder folder;
  std::size_t n = 0;
  for (const IniWriteCase& c : IniWriteCases()) {
    SCOPED_TRACE(c.name);
    std::wstring path = folder.File(L"write" + std::to_wstring(n++) + L".ini");
    test_support::WriteBytes(path, c.content);
    WritePrivateProfileStringW(c.section, c.key, c.value, path.c_str());
    IniText ours(FromAnsi(c.content));
    ours.Set(c.section, c.key, c.value);
    for (const IniRead& read : c.reads) {
      SCOPED_TRACE(text::ToUtf8(read.section) + "/" + text::ToUtf8(read.key));
      EXPECT_EQ(Platform(path, read.section, read.key, L"d"), read.expected);
      std::wstring value;
      EXPECT_EQ(ours.Find(read.section, read.key, value) ? value : L"d", read.expected);
    }
  }
}

TEST(ProfileOracle, BinaryBytesReadTheSame) {
  test_support::ScratchFolder folder;
  std::string bytes = "[a]\r\nk=";
  for (int i = 1; i < 256; ++i) {
    if (i != '\n' && i != '\r') bytes += static_cast<char>(i);
  }
  bytes += "\r\n[b]\r\nj=\x80\x81\xfe\xff\r\n";
  std::wstring path = folder.File(L"binary.ini");
  test_support::WriteBytes(path, bytes);
  for (const wchar_t* key : {L"k", L"j"}) {
    for (const wchar_t* section : {L"a", L"b"}) {
      EXPECT_EQ(Ours(bytes, section, key, L"d"), Platform(path, section, key, L"d"))
          << text::ToUtf8(section) << "/" << text::ToUtf8(key);
    }
  }
}
