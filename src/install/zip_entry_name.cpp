// Archive entry names made safe to use below the extraction folder.
#include "install/zip_entry_name.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The file system cuts a name at U+0000, so "systemset.ini\0x" would reach the player's own file
// past the rules that compare whole names; no other control character belongs in a name either.
bool HasControlCharacter(const std::wstring& name) {
  for (wchar_t c : name) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  }
  return false;
}

// One pass of the rules; true when the name changed.
bool CleanOnce(std::wstring& name) {
  if (name.size() >= 2 && name[1] == L':') {
    name.erase(0, 2);
    return true;
  }
  if (!name.empty() && IsSeparator(name[0])) {
    name.erase(0, 1);
    return true;
  }
  // A climb at the very start has no separator before it, so the inner rule cannot see it.
  if (name.size() >= 3 && name[0] == L'.' && name[1] == L'.' && IsSeparator(name[2])) {
    name.erase(0, 3);
    return true;
  }
  std::size_t first = std::wstring::npos;
  for (const wchar_t* climb : {L"\\..\\", L"\\../", L"/../", L"/..\\"}) {
    std::size_t at = name.find(climb);
    if (at < first) first = at;
  }
  if (first != std::wstring::npos) {
    name.erase(0, first + 4);
    return true;
  }
  return false;
}

// Whether a part of the name between separators is ".." (only possible now as the whole name
// or its last part).
bool HasClimbLeft(const std::wstring& name) {
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of(L"\\/", start);
    if (end == std::wstring::npos) end = name.size();
    if (name.compare(start, end - start, L"..") == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::wstring MakeEntryNameSafe(std::wstring name) {
  if (HasControlCharacter(name)) return std::wstring();
  while (CleanOnce(name)) {
  }
  return HasClimbLeft(name) ? std::wstring() : name;
}
