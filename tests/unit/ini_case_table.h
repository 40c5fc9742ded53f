// Read cases of private-profile files shared by the INI tests of both editions: each is checked
// against our reader, and under Wine also against the platform's own profile functions.
#pragma once

#include <string>
#include <vector>

// One lookup in one file. A row proves a hit only where `expected` differs from `defaultValue`:
// "default file: empty code" passes x and expects the empty text, so a key with nothing after its
// "=" counts as found, while "line without =" passes d and expects d, a miss.
struct IniReadCase {
  const char* name;
  // A std::string because a NUL may stand inside: the two NUL rows give their lengths, 14 and 12,
  // as a bare literal would end at the NUL. A changed text there needs its length counted again.
  std::string content;  // file bytes
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* defaultValue;
  const wchar_t* expected;
};

// The table is built on the first call and lives until the program ends, so the caller frees
// nothing; `count` is the only bound on the returned pointer.
inline const IniReadCase* IniReadCases(std::size_t& count) {
  // Must stand before the table, whose rows copy it as they are built. [Setting] has no start line
  // here, which is why "start missing" gives -1.
  static const std::string kDefaultFile =
      "[Info]\r\ncode=\r\npwd=\r\nrem=1\r\n[Setting]\r\nsoundoff=0\r\nautostart=0\r\nautologin=0\r\n"
      "screenshots=Ctrl+Shift+A\r\nscreentoggle=F10\r\nfullscreen=F11\r\n[Start]\r\nfirststart=1\r\n";
  // Lines before the first header form a section with a blank name, and the first section of a
  // name decides. Together these explain the blank-header row: the leading section of "[]\r\nk=1"
  // is empty but comes first, so k below "[]" is not found. Section names match without case or
  // surrounding blanks, so " A " meets "[a\t]".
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
      {"spaces inside the brackets", "[ a ]\r\nk=1\r\n", L"a", L"k", L"d", L"1"},
      {"tab inside the brackets", "[a\t]\r\nk=1\r\n", L" A ", L"k", L"d", L"1"},
      {"keys before the first header", "k=1\r\nj=5\r\n[a]\r\nk=2\r\n", L"", L"j", L"d", L"5"},
      {"blank section name asked with spaces", "k=1\r\n[a]\r\n", L"  ", L"k", L"d", L"1"},
      {"blank header loses to the leading lines", "[]\r\nk=1\r\n", L"", L"k", L"d", L"d"},
      {"empty key name", "[a]\r\n=v\r\nk=1\r\n", L"a", L"", L"d", L"v"},
      {"key name of spaces", "[a]\r\n = v\r\n", L"a", L" ", L"d", L"v"},
  };
  count = sizeof(cases) / sizeof(cases[0]);
  return cases;
}

// Write cases: the file before, one key written, then what reads give (the file's shape after the
// write may differ between readers; the values may not).
struct IniRead {
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* expected;  // with the default "d"
};

struct IniWriteCase {
  const char* name;
  std::string content;
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* value;
  // Holds the new value and neighbours that must survive; "d" marks a key that must be missing, as
  // n in [b] after n was written to [a].
  std::vector<IniRead> reads;
};

inline const std::vector<IniWriteCase>& IniWriteCases() {
  // In "blank header file" a read of the blank section does not reach below "[]", so changing that
  // x=1 in place would not make x read as 2. "new section" starts without a final line end, where
  // a header put straight behind x=1 would become part of its value.
  static const std::vector<IniWriteCase> cases = {
      {"blank lines inside the section", "[a]\r\nk=1\r\n\r\nj=2\r\n\r\n\r\n[b]\r\nx=1\r\n", L"a",
       L"n", L"v",
       {{L"a", L"n", L"v"}, {L"a", L"k", L"1"}, {L"a", L"j", L"2"}, {L"b", L"x", L"1"},
        {L"b", L"n", L"d"}}},
      {"section of blank lines only", "[a]\r\n\r\n \r\n[b]\r\nx=1\r\n", L"a", L"y", L"2",
       {{L"a", L"y", L"2"}, {L"b", L"y", L"d"}, {L"b", L"x", L"1"}}},
      {"key before the first header replaced", "k=1\r\n[a]\r\nx=1\r\n", L"", L"k", L"2",
       {{L"", L"k", L"2"}, {L"a", L"k", L"d"}, {L"a", L"x", L"1"}}},
      {"key added before the first header", "\r\n[a]\r\nx=1\r\n", L"", L"n", L"2",
       {{L"", L"n", L"2"}, {L"a", L"n", L"d"}, {L"a", L"x", L"1"}}},
      {"blank header file", "[]\r\nx=1\r\n", L"", L"x", L"2", {{L"", L"x", L"2"}}},
      {"spaces inside the brackets", "[ a ]\r\nx=1\r\n", L"a", L"y", L"2",
       {{L"a", L"y", L"2"}, {L"a", L"x", L"1"}}},
      {"empty key name", "[a]\r\nx=1\r\n", L"a", L"", L"e",
       {{L"a", L"", L"e"}, {L"a", L"x", L"1"}}},
      {"new section", "[a]\r\nx=1", L"b", L"x", L"2", {{L"a", L"x", L"1"}, {L"b", L"x", L"2"}}},
  };
  return cases;
}
