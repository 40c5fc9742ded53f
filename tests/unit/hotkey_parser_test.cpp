// The hotkey texts of the settings file read into modifier bits and virtual-key codes.
#include "mainwnd/hotkey_parser.h"

#include <gtest/gtest.h>

TEST(HotkeyParser, TextsToModifiersAndKeys) {
  struct Case {
    const wchar_t* text;
    unsigned modifiers, key;
  };
  const Case cases[] = {
      {L"Ctrl+Shift+A", 6, 65},
      {L"F10", 0, 121},
      {L"F11", 0, 122},
      {L"Alt+Ctrl+Shift+Delete", 7, 46},
      {L"Shift+Alt+F1", 5, 112},
      {L"ctrl+a", 0, 0},        // names are case-sensitive
      {L"Ctrl+a", 2, 0},
      {L"CTRL+A", 0, 65},
      {L"Win+F1", 0, 112},      // a token that is no modifier is dropped
      {L"A+Ctrl", 0, 17},       // ... and the key may be a modifier key itself
      {L"Ctrl+", 2, 0},         // the key after the last "+" is the empty text
      {L"Ctrl++", 2, 0},        // "+" cannot be named: the text is split at every "+"
      {L"Num+", 0, 0},
      {L"+", 0, 0},
      {L"Ctrl + A", 0, 0},      // nothing is trimmed
      {L" F5", 0, 0},
      {L"", 0, 0},
      {L"0", 0, 48},            // the settings' default text is the digit key 0
      {L"Ctrl+Ctrl+Alt+9", 3, 57},
      {L"Num0", 0, 96},
      {L"Num9", 0, 105},
      {L"Num*", 0, 106},
      {L"Num-", 0, 109},
      {L"NumDel", 0, 110},
      {L"Alt+Num/", 1, 111},
      {L"Space", 0, 32},
      {L"PageUp", 0, 33},
      {L"PageDown", 0, 34},
      {L"End", 0, 35},
      {L"Home", 0, 36},
      {L"Left", 0, 37},
      {L"Down", 0, 40},
      {L"Insert", 0, 45},
      {L"Z", 0, 90},
      {L"F1", 0, 112},
      {L"F12", 0, 123},
      {L"F13", 0, 0},
      {L"Ctrl+;", 2, 186},
      {L"Ctrl+,", 2, 188},
      {L"Ctrl+-", 2, 189},
      {L"Ctrl+.", 2, 190},
      {L"Ctrl+/", 2, 191},
      {L"Ctrl+`", 2, 192},
      {L"Ctrl+[", 2, 219},
      {L"Ctrl+\\", 2, 220},
      {L"Ctrl+]", 2, 221},
      {L"Ctrl+'", 2, 222},
  };
  const CHotkeyParser parser;
  for (const Case& c : cases) {
    const HotkeyCombination got = parser.Parse(c.text);
    EXPECT_EQ(got.modifiers, c.modifiers) << testing::PrintToString(std::wstring(c.text));
    EXPECT_EQ(got.key, c.key) << testing::PrintToString(std::wstring(c.text));
  }
}

// The table itself: 88 names, "Num+" and "+" among them although no text reaches them.
TEST(HotkeyParser, KeyTable) {
  const CHotkeyParser parser;
  EXPECT_EQ(parser.keyCodes.size(), 88u);
  EXPECT_EQ(parser.keyCodes.at(L"Num+"), 107u);
  EXPECT_EQ(parser.keyCodes.at(L"+"), 187u);
  EXPECT_EQ(parser.keyCodes.at(L"Alt"), 18u);
  EXPECT_EQ(parser.keyCodes.at(L"Shift"), 16u);
  EXPECT_EQ(parser.keyCodes.count(L"a"), 0u);
  EXPECT_EQ(parser.keyCodes.count(L"Num5"), 1u);
}
