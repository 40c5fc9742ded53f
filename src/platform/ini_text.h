// The text of a private-profile (INI) file, read and edited with the platform's profile semantics:
// names match without regard to case, the first matching section decides, lines before the first
// header form the section with the blank name, values are trimmed and lose one pair of surrounding
// quotes, and an edit changes one line and keeps every other line.
#pragma once

#include <string>

class IniText {
 public:
  explicit IniText(std::wstring content = std::wstring());

  // The value of `key` in the first section named `section`; false when the section, the key or
  // the key's '=' is missing.
  bool Find(const std::wstring& section, const std::wstring& key, std::wstring& value) const;

  // Replaces the key's line in place, or adds it as the last line of its section, or adds the
  // section with the key at the end of the text.
  void Set(const std::wstring& section, const std::wstring& key, const std::wstring& value);

  const std::wstring& Content() const { return content_; }

 private:
  std::wstring content_;
};
