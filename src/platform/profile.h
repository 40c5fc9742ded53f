// Private-profile (INI) files: the platform's reader and writer of one key at a time.
#pragma once

#include <string>

namespace profile {

// The key's value, or `defaultValue` when the file, the section or the key is missing.
std::wstring ReadString(const std::wstring& section, const std::wstring& key,
                        const std::wstring& defaultValue, const std::wstring& path);

// False when nothing could be written (folder missing, file read-only or unreadable).
bool WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                 const std::wstring& path);

}  // namespace profile
