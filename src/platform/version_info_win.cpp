// Version information on Windows: the version resource of any executable.
#include "platform/version_info.h"

#include <windows.h>

// Keeps a copy of a file's version resource in one buffer and answers both queries from it through
// VerQueryValueW. Load has to run first: an empty block stands for no data, and the queries then
// return before calling the API. The pointers the API hands back lead into the block, so results
// are copied out before the next Load can replace it.
struct VersionInfo::Data {
  std::vector<unsigned char> block;
};

VersionInfo::VersionInfo() : data_(std::make_unique<Data>()) {}
VersionInfo::~VersionInfo() = default;

bool VersionInfo::Load(const std::wstring& path) {
  data_->block.clear();
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  if (size == 0) return false;
  data_->block.resize(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, data_->block.data())) data_->block.clear();
  return true;
}

std::vector<std::pair<std::uint16_t, std::uint16_t>> VersionInfo::Translations() const {
  std::vector<std::pair<std::uint16_t, std::uint16_t>> list;
  if (data_->block.empty()) return list;
  void* value = nullptr;
  UINT size = 0;
  if (!VerQueryValueW(data_->block.data(), L"\\VarFileInfo\\Translation", &value, &size) || !value) {
    return list;
  }
  const auto* words = static_cast<const WORD*>(value);
  // The size is in bytes and a pair takes two words, so 8 bytes give two pairs; testing i + 1
  // leaves out an incomplete one.
  for (UINT i = 0; i + 1 < size / sizeof(WORD); i += 2) list.emplace_back(words[i], words[i + 1]);
  return list;
}

bool VersionInfo::QueryString(const std::wstring& blockPath, std::wstring& value) const {
  if (data_->block.empty()) return false;
  void* found = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data_->block.data(), blockPath.c_str(), &found, &length) || !found) {
    return false;
  }
  const auto* chars = static_cast<const wchar_t*>(found);
  // The length counts the terminating NUL when there is one.
  while (length > 0 && chars[length - 1] == L'\0') --length;
  value.assign(chars, length);
  return true;
}
