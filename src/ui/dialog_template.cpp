// Reading dialog templates from resource-script text; dialog-unit conversion.
#include "ui/dialog_template.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <map>
#include <sstream>

#include "platform/text.h"

namespace ui {

namespace {

// Scans resource-script text line by line for a block with a given numeric id and fills plain
// structures from it. Dialogs are read in one pass steered by two flags, header found and body
// open; menus and accelerators first have their lines collected by BlockLines and then
// interpreted. Statements are split on top-level commas and their arguments converted by position.
// Body statements that are unknown or too short are skipped, while a missing block or closing END
// makes the parser return false.
unsigned long StyleBit(const std::string& name) {
  static const std::map<std::string, unsigned long> bits = {
      {"WS_POPUP", 0x80000000UL},     {"WS_CHILD", 0x40000000UL},   {"WS_VISIBLE", 0x10000000UL},
      {"WS_DISABLED", 0x08000000UL},  {"WS_CAPTION", 0x00C00000UL}, {"WS_BORDER", 0x00800000UL},
      {"WS_SYSMENU", 0x00080000UL},   {"WS_TABSTOP", 0x00010000UL}, {"WS_MINIMIZEBOX", 0x00020000UL},
      {"DS_SETFONT", 0x40UL},         {"DS_MODALFRAME", 0x80UL},    {"DS_FIXEDSYS", 0x8UL},
      {"DS_SHELLFONT", 0x48UL},       {"BS_PUSHBUTTON", 0x0UL},     {"BS_DEFPUSHBUTTON", 0x1UL},
      {"BS_OWNERDRAW", 0xBUL},        {"WS_EX_LAYERED", 0x00080000UL},
      {"WS_EX_TOOLWINDOW", 0x80UL},   {"WS_EX_APPWINDOW", 0x40000UL}};
  auto it = bits.find(name);
  if (it != bits.end()) return it->second;
  // A word outside the table is read as a number in C notation, so "0x50" gives 80; an unknown
  // name gives 0 and adds no bits.
  return std::strtoul(name.c_str(), nullptr, 0);
}

// "A | B | NOT C" -> bits.
unsigned long ParseStyle(const std::string& expr) {
  // Starts from zero and works left to right, so NOT clears only bits set earlier in the same
  // expression: "WS_CHILD | WS_VISIBLE | NOT WS_VISIBLE" ends as 0x40000000.
  unsigned long style = 0;
  std::istringstream in(expr);
  bool negate = false;
  for (std::string word; in >> word;) {
    if (word == "|") continue;
    if (word == "NOT") {
      negate = true;
      continue;
    }
    for (std::size_t bar; (bar = word.find('|')) != std::string::npos;) word.erase(bar, 1);
    if (word.empty()) continue;
    if (negate) style &= ~StyleBit(word); else style |= StyleBit(word);
    // NOT covers just the one word after it.
    negate = false;
  }
  return style;
}

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Splits "\"text\", 1, 2" on top-level commas; quoted text keeps its commas.
std::vector<std::string> SplitArgs(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  for (char c : s) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      out.push_back(Trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  // An empty last argument is dropped, but empty ones before it keep their place, so later
  // positions do not shift: "1,,2" gives three arguments, "1," gives one.
  if (!Trim(cur).empty()) out.push_back(Trim(cur));
  return out;
}

std::wstring Unquote(const std::string& s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return text::FromUtf8(s.substr(1, s.size() - 2));
  return text::FromUtf8(s);
}

int Int(const std::string& s) { return static_cast<int>(std::strtol(s.c_str(), nullptr, 0)); }

// A template holds dialog units as 16-bit numbers; larger ones are held at the limits, so that
// sums of them never overflow.
int Unit(const std::string& s) {
  // strtol itself stops at the limits of long, so even absurdly long numbers reach the clamp with
  // the right sign; 40000 becomes 32767.
  return static_cast<int>(std::clamp(std::strtol(s.c_str(), nullptr, 0), -32768L, 32767L));
}

// The script gives x, y, width and height, while CRect holds edges: 10, 20, 50, 14 becomes left
// 10, top 20, right 60, bottom 34. The caller must have checked that four arguments exist from
// `at` on.
CRect Units(const std::vector<std::string>& a, std::size_t at) {
  CRect r;
  r.left = Unit(a[at]);
  r.top = Unit(a[at + 1]);
  r.right = r.left + Unit(a[at + 2]);
  r.bottom = r.top + Unit(a[at + 3]);
  return r;
}

int MulDivRound(int a, int b, int c) {
  long long p = static_cast<long long>(a) * b;
  // Division truncates toward zero, so half the divisor is added away from zero first: 7 * 6 / 4
  // is 10.5 and gives 11, and -7 gives -11. The 64-bit product keeps the multiplication from
  // overflowing.
  return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

}  // namespace

bool ParseDialogTemplate(const std::string& script, unsigned id, DialogTemplate& out) {
  std::istringstream lines(script);
  std::string line;
  bool inside = false, body = false;
  while (std::getline(lines, line)) {
    std::string t = Trim(line);
    if (t.empty() || t.rfind("//", 0) == 0) continue;
    std::istringstream words(t);
    std::string first, second;
    words >> first >> second;
    if (!inside) {
      // The digits-only test is needed because Int stops at the first other character and would
      // take "12abc" for 12.
      if ((second == "DIALOGEX" || second == "DIALOG") && Int(first) == static_cast<int>(id) &&
          first.find_first_not_of("0123456789") == std::string::npos) {
        std::string rest;
        std::getline(words, rest);
        std::vector<std::string> a = SplitArgs(rest);
        if (a.size() < 4) return false;
        // The output is reset only once the header is accepted, so an absent id leaves it
        // untouched; a block that ends without END returns false with `out` partly filled.
        out = DialogTemplate();
        out.id = id;
        out.units = Units(a, 0);
        inside = true;
      }
      continue;
    }
    // Between the header and BEGIN come the dialog's own properties; the substr offsets are the
    // lengths of the keywords.
    if (!body) {
      if (first == "STYLE") out.style = ParseStyle(t.substr(5));
      else if (first == "EXSTYLE") out.exStyle = ParseStyle(t.substr(7));
      else if (first == "FONT") {
        std::vector<std::string> a = SplitArgs(t.substr(4));
        if (a.size() >= 2) {
          out.fontPoints = Int(a[0]);
          out.fontFace = Unquote(a[1]);
        }
      } else if (first == "BEGIN" || first == "{") body = true;
      continue;
    }
    if (first == "END" || first == "}") return true;
    std::vector<std::string> a = SplitArgs(t.substr(first.size()));
    DialogControl c;
    if ((first == "PUSHBUTTON" || first == "DEFPUSHBUTTON") && a.size() >= 6) {
      c.className = L"BUTTON";
      c.text = Unquote(a[0]);
      c.id = Int(a[1]);
      c.units = Units(a, 2);
      // Bit 1 is BS_DEFPUSHBUTTON. The style is an optional seventh argument here, whereas CONTROL
      // has it in fourth place, before the rectangle.
      c.style = (first == "DEFPUSHBUTTON" ? 1UL : 0UL) | (a.size() > 6 ? ParseStyle(a[6]) : 0UL);
    } else if (first == "CONTROL" && a.size() >= 8) {
      c.text = Unquote(a[0]);
      c.id = Int(a[1]);
      c.className = Unquote(a[2]);
      // Upper case makes "Button" equal to the "BUTTON" set for the push-button statements, so
      // users of the template can compare one spelling.
      for (wchar_t& ch : c.className) ch = static_cast<wchar_t>(std::towupper(ch));
      c.style = ParseStyle(a[3]);
      c.units = Units(a, 4);
    } else {
      continue;
    }
    out.controls.push_back(c);
  }
  return false;
}

CRect DialogUnitsToPixels(const CRect& units, int baseX, int baseY) {
  // Horizontal units are quarters of the base width and vertical ones eighths of the base height.
  // With base 6 by 13, x 50 becomes 75 and y 14 becomes 23. Edges are scaled, not sizes, so
  // controls sharing an edge still meet after rounding.
  return CRect{MulDivRound(units.left, baseX, 4), MulDivRound(units.top, baseY, 8),
               MulDivRound(units.right, baseX, 4), MulDivRound(units.bottom, baseY, 8)};
}

}  // namespace ui

// Menus and accelerator tables.
namespace ui {

namespace {

// The block `id` of `kind`: its lines between the outer BEGIN and its END, trimmed.
bool BlockLines(const std::string& script, unsigned id, const char* kind, std::vector<std::string>& out) {
  std::istringstream lines(script);
  // -1 means the header is not found yet, 0 that its BEGIN is awaited, and 1 or more counts open
  // blocks. Nested BEGIN and END lines are passed on because the menu parser needs them; the outer
  // pair is not.
  int depth = -1;
  for (std::string line; std::getline(lines, line);) {
    std::string t = Trim(line);
    if (t.empty() || t.rfind("//", 0) == 0) continue;
    std::istringstream words(t);
    std::string first, second;
    words >> first >> second;
    if (depth < 0) {
      if (second == kind && first.find_first_not_of("0123456789") == std::string::npos &&
          Int(first) == static_cast<int>(id))
        depth = 0;
      continue;
    }
    if (first == "BEGIN" || first == "{") {
      if (depth++ > 0) out.push_back(t);
    } else if (first == "END" || first == "}") {
      if (--depth == 0) return true;
      out.push_back(t);
    } else if (depth > 0) {
      out.push_back(t);
    }
  }
  return false;
}

unsigned VirtualKeyName(const std::string& name) {
  // A quoted character stands for its own code, so "A" in quotes gives 65.
  if (name.size() == 3 && name.front() == '"' && name.back() == '"') return static_cast<unsigned char>(name[1]);
  // Function keys are numbered on from 111: VK_F5 gives 116.
  if (name.rfind("VK_F", 0) == 0 && name.size() > 4) return 111 + static_cast<unsigned>(Int(name.substr(4)));
  static const std::map<std::string, unsigned> keys = {
      {"VK_RETURN", 13}, {"VK_ESCAPE", 27}, {"VK_SPACE", 32}, {"VK_DELETE", 46}, {"VK_INSERT", 45}};
  auto it = keys.find(name);
  return it != keys.end() ? it->second : static_cast<unsigned>(Int(name));
}

}  // namespace

bool ParseMenuTemplate(const std::string& script, unsigned id, std::vector<MenuItemTemplate>& out) {
  std::vector<std::string> lines;
  if (!BlockLines(script, id, "MENU", lines)) return false;
  out.clear();
  // A stack of the item lists being filled, innermost last. Only the last list grows, so the outer
  // lists do not reallocate and the pointers into their elements stay valid until popped.
  std::vector<std::vector<MenuItemTemplate>*> open{&out};
  for (const std::string& t : lines) {
    std::string first = t.substr(0, t.find_first_of(" \t"));
    std::vector<std::string> a = SplitArgs(t.substr(first.size()));
    if (first == "POPUP" && !a.empty()) {
      open.back()->push_back(MenuItemTemplate{Unquote(a[0]), 0, {}});
    } else if (first == "BEGIN" || first == "{") {
      if (!open.back()->empty()) open.push_back(&open.back()->back().items);
    } else if (first == "END" || first == "}") {
      if (open.size() > 1) open.pop_back();
    } else if (first == "MENUITEM" && a.size() >= 2) {
      // A MENUITEM without an id, such as SEPARATOR, has one argument and is left out.
      open.back()->push_back(MenuItemTemplate{Unquote(a[0]), Int(a[1]), {}});
    }
  }
  return true;
}

bool ParseAcceleratorTemplate(const std::string& script, unsigned id, std::vector<AcceleratorTemplate>& out) {
  std::vector<std::string> lines;
  if (!BlockLines(script, id, "ACCELERATORS", lines)) return false;
  out.clear();
  for (const std::string& t : lines) {
    std::vector<std::string> a = SplitArgs(t);
    if (a.size() < 3) continue;
    AcceleratorTemplate entry;
    entry.key = VirtualKeyName(a[0]);
    entry.command = Int(a[1]);
    bool virtualKey = false;
    // The flags after key and command may come in any order; an entry without VIRTKEY is dropped.
    for (std::size_t i = 2; i < a.size(); ++i) {
      virtualKey |= a[i] == "VIRTKEY";
      entry.control |= a[i] == "CONTROL";
      entry.shift |= a[i] == "SHIFT";
      entry.alt |= a[i] == "ALT";
    }
    if (virtualKey) out.push_back(entry);
  }
  return true;
}

}  // namespace ui
