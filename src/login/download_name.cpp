// The download's file name rule, shared by both editions.
#include "login/download_name.h"

#include "platform/text.h"

namespace download_name {

namespace {

// Bytes of UTF-8 most file systems allow in one name, less room for " (999)".
constexpr std::size_t kMostNameBytes = 255 - 6;

bool IsControl(wchar_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }

// Bidirectional overrides and isolates can make "exe.txt" read as "txt.exe".
bool IsDirectionMark(wchar_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

bool IsTrimmed(wchar_t c) { return c == L' ' || c == L'.'; }

}  // namespace

std::wstring SafeName(const std::wstring& suggested) {
  std::size_t cut = suggested.find_last_of(L"/\\");
  std::wstring last = cut == std::wstring::npos ? suggested : suggested.substr(cut + 1);
  std::wstring name;
  for (wchar_t c : last)
    if (!IsControl(c) && !IsDirectionMark(c)) name += c;
  std::size_t first = 0, end = name.size();
  while (first < end && IsTrimmed(name[first])) ++first;
  while (end > first && IsTrimmed(name[end - 1])) --end;
  name = name.substr(first, end - first);
  // Cut whole characters from the end until the name fits.
  while (!name.empty() && text::ToUtf8(name).size() > kMostNameBytes) {
    name.pop_back();
    if (!name.empty() && name.back() >= 0xD800 && name.back() <= 0xDBFF) name.pop_back();
  }
  while (!name.empty() && IsTrimmed(name.back())) name.pop_back();
  return name;
}

std::wstring Numbered(const std::wstring& name, int number) {
  if (number <= 0) return name;
  const std::wstring mark = L" (" + std::to_wstring(number) + L")";
  std::size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos || dot == 0) return name + mark;
  return name.substr(0, dot) + mark + name.substr(dot);
}

std::wstring ClaimFree(const std::wstring& name, const std::function<bool(const std::wstring&)>& claim) {
  if (name.empty()) return std::wstring();
  for (int number = 0; number <= kMostNumbers; ++number) {
    std::wstring candidate = Numbered(name, number);
    if (claim(candidate)) return candidate;
  }
  return std::wstring();
}

}  // namespace download_name
