// The hotkey text parser and its table of key names.
#include "mainwnd/hotkey_parser.h"

// Fills a name-to-code map once, so that Parse can peel modifier names off the front of a text and
// look up what is left as the key.
CHotkeyParser::CHotkeyParser() {
  keyCodes = {{L"Alt", 18},      {L"Ctrl", 17},    {L"Shift", 16},  {L"Space", 32},
              {L"PageUp", 33},   {L"PageDown", 34}, {L"End", 35},   {L"Home", 36},
              {L"Left", 37},     {L"Up", 38},       {L"Right", 39}, {L"Down", 40},
              {L"Insert", 45},   {L"Delete", 46},   {L"Num*", 106}, {L"Num+", 107},
              {L"Num-", 109},    {L"NumDel", 110},  {L"Num/", 111}, {L";", 186},
              {L"+", 187},       {L",", 188},       {L"-", 189},    {L".", 190},
              {L"/", 191},       {L"`", 192},       {L"[", 219},    {L"\\", 220},
              {L"]", 221},       {L"'", 222}};
  for (unsigned i = 0; i < 10; ++i) {
    keyCodes[std::wstring(1, static_cast<wchar_t>(L'0' + i))] = 48 + i;
    keyCodes[L"Num" + std::to_wstring(i)] = 96 + i;
  }
  for (unsigned i = 0; i < 26; ++i) keyCodes[std::wstring(1, static_cast<wchar_t>(L'A' + i))] = 65 + i;
  // The count starts at 1, so F1 is 112 and F12 is 123.
  for (unsigned i = 1; i <= 12; ++i) keyCodes[L"F" + std::to_wstring(i)] = 111 + i;
}

HotkeyCombination CHotkeyParser::Parse(const std::wstring& text) const {
  HotkeyCombination result;
  std::wstring rest = text;
  // Each pass cuts the text through its first plus: "Ctrl+Shift+A" gives bits 2 and 4, together 6,
  // and leaves "A", which becomes key 65.
  for (std::size_t plus; !rest.empty() && (plus = rest.find(L'+')) != std::wstring::npos;) {
    const std::wstring token = rest.substr(0, plus);
    rest.erase(0, plus + 1);
    if (token == L"Alt") result.modifiers |= kModAlt;
    else if (token == L"Ctrl") result.modifiers |= kModControl;
    else if (token == L"Shift") result.modifiers |= kModShift;
  }
  // Modifier names are in the map too, so "Alt" alone gives key 18 with no modifier bits.
  auto it = keyCodes.find(rest);
  if (it != keyCodes.end()) result.key = it->second;
  return result;
}
