/*
 * Runs the shared read and write tables against IniText, then compares the exact text that Set
 * leaves. Everything happens in memory: a text goes in through the constructor, Set changes it,
 * and Find and Content see the change at once. Find reports a miss through its return value, so
 * the table tests put in the default themselves.
 */
#include "platform/ini_text.h"

#include <gtest/gtest.h>

#include "ini_case_table.h"
#include "platform/text.h"

TEST(IniText, ReadCases) {
  std::size_t count = 0;
  const IniReadCase* cases = IniReadCases(count);
  for (std::size_t i = 0; i < count; ++i) {
    const IniReadCase& c = cases[i];
    SCOPED_TRACE(c.name);
    // The cases are ASCII, where the ANSI code page and UTF-8 agree byte for byte.
    std::wstring content;
    // Going through unsigned char keeps a byte above 0x7F from turning negative where char is
    // signed, and the loop runs over the string's full length, so the NUL rows arrive whole.
    for (unsigned char b : c.content) content += static_cast<wchar_t>(b);
    std::wstring value;
    bool found = IniText(content).Find(c.section, c.key, value);
    EXPECT_EQ(found ? value : std::wstring(c.defaultValue), c.expected);
  }
}

TEST(IniText, WriteCases) {
  for (const IniWriteCase& c : IniWriteCases()) {
    SCOPED_TRACE(c.name);
    // This plain widening of each char is right only while the rows are ASCII.
    IniText ini(std::wstring(c.content.begin(), c.content.end()));
    ini.Set(c.section, c.key, c.value);
    for (const IniRead& read : c.reads) {
      std::wstring value;
      bool found = ini.Find(read.section, read.key, value);
      EXPECT_EQ(found ? value : L"d", read.expected)
          << text::ToUtf8(read.section) << "/" << text::ToUtf8(read.key);
    }
  }
}

// Compares the whole text, so a moved line or changed line end fails too. A replaced line takes
// the caller's spelling of the key: setting K to 3 turns the first k=1 into K=3 and leaves k=2
// alone. An added key goes before the blank lines that close its section.
TEST(IniText, SetEditsOneLineAndKeepsTheRest) {
  struct Case {
    const char* name;
    const wchar_t* before;
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
    const wchar_t* after;
  } cases[] = {
      {"replace in place", L"[a]\r\nk=1\r\nj=2\r\n", L"a", L"k", L"9", L"[a]\r\nk=9\r\nj=2\r\n"},
      {"append to section", L"[a]\r\nk=1\r\n[b]\r\nx=1\r\n", L"a", L"n", L"v",
       L"[a]\r\nk=1\r\nn=v\r\n[b]\r\nx=1\r\n"},
      {"append before blank lines", L"[a]\r\nk=1\r\n\r\n[b]\r\n", L"A", L"n", L"v",
       L"[a]\r\nk=1\r\nn=v\r\n\r\n[b]\r\n"},
      {"new section at end", L"[a]\r\nk=1\r\n", L"b", L"n", L"v", L"[a]\r\nk=1\r\n[b]\r\nn=v\r\n"},
      {"new section after missing line end", L"[a]\r\nk=1", L"b", L"n", L"v",
       L"[a]\r\nk=1\r\n[b]\r\nn=v\r\n"},
      {"append after missing line end", L"[a]\r\nk=1", L"a", L"n", L"v", L"[a]\r\nk=1\r\nn=v\r\n"},
      {"empty file", L"", L"a", L"k", L"v", L"[a]\r\nk=v\r\n"},
      {"LF file keeps its lines", L"[a]\nk=1\nj=2\n", L"a", L"k", L"3", L"[a]\nk=3\nj=2\n"},
      {"key line without =", L"[a]\r\nk\r\n", L"a", L"k", L"1", L"[a]\r\nk=1\r\n"},
      {"first duplicate changes", L"[a]\r\nk=1\r\nk=2\r\n", L"a", L"K", L"3",
       L"[a]\r\nK=3\r\nk=2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IniText ini(c.before);
    ini.Set(c.section, c.key, c.value);
    EXPECT_EQ(ini.Content(), c.after);
  }
}

TEST(IniText, DefaultFileGainsStartAfterFullscreen) {
  IniText ini(L"[Info]\r\ncode=\r\npwd=\r\nrem=1\r\n[Setting]\r\nsoundoff=0\r\nautostart=0\r\n"
              L"autologin=0\r\nscreenshots=Ctrl+Shift+A\r\nscreentoggle=F10\r\nfullscreen=F11\r\n"
              L"[Start]\r\nfirststart=1\r\n");
  ini.Set(L"Setting", L"start", L"1001");
  EXPECT_NE(ini.Content().find(L"fullscreen=F11\r\nstart=1001\r\n[Start]"), std::wstring::npos);
}
