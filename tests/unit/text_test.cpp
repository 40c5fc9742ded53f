/*
 * Checks the text helpers against fixed expectations: reading decimals, converting between wide
 * text, UTF-8 and UTF-16LE, cutting by UTF-16 units, and padding numbers. The tests share no state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/text.h"

// White space, at most one sign, then digits up to the first other character; without digits the
// result is 0. Out-of-range values stop at the nearest limit instead of wrapping.
TEST(ReadDecimal, FollowsTheRunTimeRule) {
  struct Case {
    const wchar_t* input;
    int expected;
  } cases[] = {
      {L"1001", 1001},     {L" 1001", 1001},        {L"1001a", 1001},  {L"abc", 0},
      {L"", 0},            {L"-1", -1},             {L"+42", 42},      {L"\t\r\n 7", 7},
      {L"- 5", 0},         {L"--5", 0},             {L"12 34", 12},    {L"0x1F", 0},
      {L"2147483647", INT_MAX}, {L"2147483648", INT_MAX}, {L"-2147483648", INT_MIN},
      {L"99999999999999999999", INT_MAX}, {L"-99999999999999999999", INT_MIN},
      {L"\u3000" L"5", 0},  // only ASCII white space is skipped
  };
  for (const Case& c : cases) EXPECT_EQ(text::ReadDecimal(c.input), c.expected) << text::ToUtf8(c.input);
}

TEST(Utf, RoundTripsChineseAndAstralText) {
  std::wstring wide = L"卸载-Vorlund \U0001F600 é";
  EXPECT_EQ(text::FromUtf8(text::ToUtf8(wide)), wide);
  EXPECT_EQ(text::ToUtf8(L"登录"), "\xE7\x99\xBB\xE5\xBD\x95");
  // An astral character is one surrogate pair in UTF-16LE on both editions.
  EXPECT_EQ(text::ToUtf16Le(L"A\U0001F600"), std::string("A\0\x3D\xD8\x00\xDE", 6));
  // One unit for the letter and two for the pair, even where wchar_t has 32 bits and the string
  // holds two elements.
  EXPECT_EQ(text::Utf16Length(L"A\U0001F600"), 3u);
}

TEST(Utf, InvalidUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(text::FromUtf8("a\xFF" "b"), L"a\uFFFD" L"b");
  EXPECT_EQ(text::FromUtf8("\xC0\xAF"), L"\uFFFD\uFFFD");  // overlong form
  EXPECT_EQ(text::FromUtf8("\xE7\x99"), L"\uFFFD\uFFFD");  // cut short
}

TEST(CutToUtf16Units, NeverSplitsASurrogatePair) {
  EXPECT_EQ(text::CutToUtf16Units(L"abcdef", 4), L"abcd");
  // Three letters and a pair make 5 units. A cut at 4 would fall inside the pair, so the whole
  // character goes and 3 units remain.
  EXPECT_EQ(text::CutToUtf16Units(L"abc\U0001F600", 4), L"abc");
  EXPECT_EQ(text::CutToUtf16Units(L"abc\U0001F600", 5), L"abc\U0001F600");
  EXPECT_EQ(text::CutToUtf16Units(L"ab", 10), L"ab");
}

TEST(PadLeft, PadsWithSpaces) {
  EXPECT_EQ(text::PadLeft(5, 2), L" 5");
  EXPECT_EQ(text::PadLeft(2016, 2), L"2016");
  EXPECT_EQ(text::PadLeft(0, 2), L" 0");
}
