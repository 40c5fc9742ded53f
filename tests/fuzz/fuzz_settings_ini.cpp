// The settings reader and writer: a written key reads back, every other key keeps its value.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz_check.h"
#include "platform/ini_text.h"
#include "platform/text.h"

namespace {

bool IsSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r') || c == 0x1A; }

std::wstring Trim(const std::wstring& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::wstring StripQuotes(const std::wstring& v) {
  if (v.size() >= 2 && (v[0] == L'"' || v[0] == L'\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

// A name or value the file form can hold: one line, no NUL.
std::wstring OneLine(const std::string& bytes) {
  std::wstring out;
  for (wchar_t c : text::FromUtf8(bytes)) {
    if (c != L'\r' && c != L'\n' && c != L'\0') out += c;
  }
  return out;
}

bool SameName(const std::wstring& a, const std::wstring& b) { return text::EqualsIgnoreCase(Trim(a), Trim(b)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::wstring content = text::FromUtf8(in.ConsumeRandomLengthString(4096));
  std::wstring section = OneLine(in.ConsumeRandomLengthString(64));
  std::wstring key = OneLine(in.ConsumeRandomLengthString(64));
  std::wstring value = OneLine(in.ConsumeRandomLengthString(128));
  std::wstring otherSection = OneLine(in.ConsumeRandomLengthString(64));
  std::wstring otherKey = OneLine(in.ConsumeRandomLengthString(64));
  // A key line holds no '=' in its name and cannot look like a section header.
  if (key.find(L'=') != std::wstring::npos || Trim(key).rfind(L"[", 0) == 0) return 0;

  IniText ini(content);
  std::wstring before;
  bool hadOther = ini.Find(otherSection, otherKey, before);
  ini.Set(section, key, value);

  std::wstring read;
  FUZZ_CHECK(ini.Find(section, key, read));
  FUZZ_CHECK(read == StripQuotes(Trim(value)));
  if (!(SameName(section, otherSection) && SameName(key, otherKey))) {
    std::wstring after;
    bool hasOther = ini.Find(otherSection, otherKey, after);
    FUZZ_CHECK(hasOther == hadOther);
    FUZZ_CHECK(!hasOther || after == before);
  }
  // Writing it again changes nothing.
  std::wstring once = ini.Content();
  ini.Set(section, key, value);
  FUZZ_CHECK(ini.Content() == once);
  return 0;
}
