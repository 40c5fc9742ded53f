// INI text reading and editing with the platform's profile semantics.
#include "platform/ini_text.h"

#include <vector>

#include "platform/text.h"

namespace {

// White space as the profile functions see it; ^Z (the DOS end-of-file mark) counts too.
bool IsSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r') || c == 0x1A; }

std::wstring Trim(const std::wstring& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Names and values end at an embedded NUL, as C strings do.
std::wstring UpToNul(const std::wstring& s) { return s.substr(0, s.find(L'\0')); }

struct Line {
  std::size_t begin = 0;  // offset of the line's first character
  std::size_t end = 0;    // offset just past its text, before the line end
  std::size_t next = 0;   // offset of the following line
  enum Kind { Blank, Section, Entry } kind = Blank;
  std::wstring name;      // section or key name
  bool hasValue = false;
  std::wstring value;
};

// Splits the text into lines, which end at CR LF, LF or a CR alone, and classifies each line.
std::vector<Line> Lines(const std::wstring& text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    Line line;
    line.begin = pos;
    std::size_t stop = text.find_first_of(L"\r\n", pos);
    line.end = stop == std::wstring::npos ? text.size() : stop;
    line.next = line.end;
    if (line.next < text.size() && text[line.next] == L'\r') ++line.next;
    if (line.next < text.size() && text[line.next] == L'\n') ++line.next;
    pos = line.next;
    std::wstring body = Trim(text.substr(line.begin, line.end - line.begin));
    if (body.empty()) {
      lines.push_back(line);
      continue;
    }
    std::size_t close = body.rfind(L']');
    if (body[0] == L'[' && close != std::wstring::npos && close > 0) {
      line.kind = Line::Section;
      line.name = Trim(UpToNul(body.substr(1, close - 1)));
      lines.push_back(line);
      continue;
    }
    line.kind = Line::Entry;
    std::size_t eq = body.find(L'=');
    if (eq == std::wstring::npos) {
      line.name = UpToNul(body);
    } else {
      line.name = UpToNul(Trim(body.substr(0, eq)));
      line.hasValue = true;
      line.value = UpToNul(Trim(body.substr(eq + 1)));
    }
    lines.push_back(line);
  }
  return lines;
}

// Lines before the first header form a section without a name, which always comes first, so a
// header whose name is blank never decides.
constexpr long kLeading = -1;
constexpr long kMissing = -2;

// Index of the first header line of `section`, kLeading for the nameless section, or kMissing.
long FindSection(const std::vector<Line>& lines, const std::wstring& section) {
  std::wstring wanted = Trim(section);
  if (wanted.empty()) return kLeading;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind == Line::Section && text::EqualsIgnoreCase(lines[i].name, wanted)) {
      return static_cast<long>(i);
    }
  }
  return kMissing;
}

// Index of the first entry named `key` inside the section starting at `header`, or -1.
long FindKey(const std::vector<Line>& lines, long header, const std::wstring& key) {
  std::wstring wanted = Trim(key);
  for (std::size_t i = static_cast<std::size_t>(header + 1); i < lines.size(); ++i) {
    if (lines[i].kind == Line::Section) break;
    if (lines[i].kind == Line::Entry && text::EqualsIgnoreCase(lines[i].name, wanted)) return static_cast<long>(i);
  }
  return -1;
}

std::wstring StripQuotes(const std::wstring& value) {
  if (value.size() >= 2 && (value[0] == L'"' || value[0] == L'\'') && value.back() == value[0]) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

IniText::IniText(std::wstring content) : content_(std::move(content)) {}

bool IniText::Find(const std::wstring& section, const std::wstring& key, std::wstring& value) const {
  std::vector<Line> lines = Lines(content_);
  long header = FindSection(lines, section);
  if (header == kMissing) return false;
  long at = FindKey(lines, header, key);
  if (at < 0 || !lines[static_cast<std::size_t>(at)].hasValue) return false;
  value = StripQuotes(lines[static_cast<std::size_t>(at)].value);
  return true;
}

void IniText::Set(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
  std::vector<Line> lines = Lines(content_);
  std::wstring entry = Trim(key) + L"=" + Trim(value);
  long header = FindSection(lines, section);
  if (header == kMissing) {
    if (!content_.empty() && content_.back() != L'\n') content_ += L"\r\n";
    content_ += L"[" + Trim(section) + L"]\r\n" + entry + L"\r\n";
    return;
  }
  long at = FindKey(lines, header, key);
  if (at >= 0) {
    const Line& line = lines[static_cast<std::size_t>(at)];
    content_.replace(line.begin, line.end - line.begin, entry);  // the line keeps its own end
    return;
  }
  // After the section's last non-blank line, so blank lines before the next header stay there.
  long last = header;
  for (std::size_t i = static_cast<std::size_t>(header + 1);
       i < lines.size() && lines[i].kind != Line::Section; ++i) {
    if (lines[i].kind == Line::Entry) last = static_cast<long>(i);
  }
  if (last == kLeading) {  // the nameless section has no key yet: it starts the text
    content_.insert(0, entry + L"\r\n");
    return;
  }
  const Line& after = lines[static_cast<std::size_t>(last)];
  if (after.next == after.end) {  // the last line of the text has no line end yet
    content_.insert(after.end, L"\r\n" + entry + L"\r\n");
  } else {
    content_.insert(after.next, entry + L"\r\n");
  }
}
