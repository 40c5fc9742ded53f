// An executable's version information: its list of translations and its version strings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class VersionInfo {
 public:
  VersionInfo();
  ~VersionInfo();

  // False when the file carries no version information (or cannot be read).
  bool Load(const std::wstring& path);

  // Language and code page pairs, in the order stored.
  std::vector<std::pair<std::uint16_t, std::uint16_t>> Translations() const;

  // A value by its block path, e.g. "\StringFileInfo\080403a8\FileVersion"; false when absent.
  bool QueryString(const std::wstring& blockPath, std::wstring& value) const;

 private:
  struct Data;
  std::unique_ptr<Data> data_;
};
