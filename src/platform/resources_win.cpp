// Resources on Windows: the executable's own resource section.
#include "platform/resources.h"

#include <windows.h>

#include <map>

namespace resources {

namespace {
std::map<unsigned, std::wstring>& Replaced() {
  static std::map<unsigned, std::wstring> replaced;
  return replaced;
}
}  // namespace

void OverrideText(unsigned id, const std::wstring& text) { Replaced()[id] = text; }

std::wstring LoadText(unsigned id) {
  auto replaced = Replaced().find(id);
  if (replaced != Replaced().end()) return replaced->second;
  const wchar_t* text = nullptr;
  // With a zero buffer size the call hands out a pointer into the resource itself.
  int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 && text ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

bool LoadData(const wchar_t* type, unsigned id, std::vector<unsigned char>& out) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (!found) return false;
  HGLOBAL loaded = LoadResource(module, found);
  DWORD size = SizeofResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  out.assign(bytes, bytes + size);
  return true;
}

}  // namespace resources
