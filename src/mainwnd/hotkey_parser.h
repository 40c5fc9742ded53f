// Hotkey texts such as "Ctrl+Shift+A" or "F10" read into modifier bits and a virtual-key code.
#pragma once

#include <map>
#include <string>

// Modifier bits of a hotkey, as the system's hotkey registration takes them.
constexpr unsigned kModAlt = 1;
constexpr unsigned kModControl = 2;
constexpr unsigned kModShift = 4;

struct HotkeyCombination {
  unsigned modifiers = 0;
  unsigned key = 0;  // virtual-key code; 0 when the text names no known key
};

class CHotkeyParser {
 public:
  CHotkeyParser();

  // Modifier names before the last "+", the key name after it; names are matched exactly
  // (letter case included, nothing trimmed) and unknown ones are ignored.
  HotkeyCombination Parse(const std::wstring& text) const;

  std::map<std::wstring, unsigned> keyCodes;  // key name -> virtual-key code
};
