// Read cases of private-profile files shared by the INI tests of both editions: each is checked
// against our reader, and under Wine also against the platform's own profile functions.
#pragma once

#include <string>

struct IniReadCase {
  const char* name;
  std::string content;  // file bytes
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* defaultValue;
  const wchar_t* expected;
};

inline const IniReadCase* IniReadCases(std::size_t& count) {
  static const std::string kDefaultFile =
      "[Info]\r\ncode=\r\npwd=\r\nrem=1\r\n[Setting]\r\nsoundoff=0\r\nautostart=0\r\nautologin=0\r\n"
      "screenshots=Ctrl+Shift+A\r\nscreentoggle=F10\r\nfullscreen=F11\r\n[Start]\r\nfirststart=1\r\n";
  static const IniReadCase cases[] = {
      {"default file: rem", kDefaultFile, L"Info", L"rem", L"1", L"1"},
      {"default file: empty code", kDefaultFile, L"Info", L"code", L"x", L""},
      {"default file: screentoggle", kDefaultFile, L"Setting", L"screentoggle", L"0", L"F10"},
      {"default file: start missing", kDefaultFile, L"Setting", L"start", L"-1", L"-1"},
      {"default file: firststart", kDefaultFile, L"Start", L"firststart", L"0", L"1"},
      {"missing section", kDefaultFile, L"Nope", L"rem", L"d", L"d"},
      {"names ignore case", "[setting]\r\nAUTOLOGIN=1\r\n", L"Setting", L"autologin", L"0", L"1"},
      {"LF line ends", "[a]\nk=v\nk2=w\n", L"a", L"k2", L"", L"w"},
      {"no final line end", "[a]\r\nk=last", L"a", L"k", L"", L"last"},
      {"spaces around name and value", "[a]\r\n  k  =  v w  \r\n", L"a", L"k", L"", L"v w"},
      {"tabs around value", "[a]\r\nk=\tv\t\r\n", L"a", L"k", L"", L"v"},
      {"line without =", "[a]\r\nlonely\r\n", L"a", L"lonely", L"d", L"d"},
      {"first of duplicate keys", "[a]\r\nk=1\r\nk=2\r\n", L"a", L"k", L"", L"1"},
      {"first duplicate section decides", "[a]\r\nx=1\r\n[a]\r\nk=2\r\n", L"a", L"k", L"d", L"d"},
      {"key found in first duplicate", "[a]\r\nk=1\r\n[a]\r\nk=2\r\n", L"a", L"k", L"", L"1"},
      {"key outside any section", "k=1\r\n[a]\r\n", L"a", L"k", L"d", L"d"},
      {"double quotes stripped", "[a]\r\nk=\"q v\"\r\n", L"a", L"k", L"", L"q v"},
      {"single quotes stripped", "[a]\r\nk='q'\r\n", L"a", L"k", L"", L"q"},
      {"unbalanced quote kept", "[a]\r\nk=\"q\r\n", L"a", L"k", L"", L"\"q"},
      {"value with =", "[a]\r\nk=a=b\r\n", L"a", L"k", L"", L"a=b"},
      {"text after section header", "[a] junk\r\nk=1\r\n", L"a", L"k", L"", L"1"},
      {"header without ]", "[a\r\nk=1\r\n", L"a", L"k", L"d", L"d"},
      {"comment line is a key", "[a]\r\n;k=1\r\nk=2\r\n", L"a", L"k", L"", L"2"},
      {"value cut at NUL", std::string("[a]\r\nk=ab\0cd\r\n", 14), L"a", L"k", L"", L"ab"},
      {"key name cut at NUL", std::string("[a]\r\nk\0z=v\r\n", 12), L"a", L"k", L"", L"v"},
      {"CR alone ends a line", "[a]\rk=1\r\n", L"a", L"k", L"d", L"1"},
      {"empty file", "", L"a", L"k", L"d", L"d"},
      {"blank lines between", "\r\n\r\n[a]\r\n\r\n\r\nk=1\r\n\r\n", L"a", L"k", L"", L"1"},
      {"start with a space", "[Setting]\r\nstart= 1001\r\n", L"Setting", L"start", L"-1", L"1001"},
  };
  count = sizeof(cases) / sizeof(cases[0]);
  return cases;
}
