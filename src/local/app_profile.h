// The application profile: per-user values in sections, kept in the user key store under
// Software, the profile key of the layout and the application's name (the registry's layout of
// the platform's profile functions once a registry key is set).
#pragma once

#include <string>

namespace app_profile {

// The value, or `defaultValue` when the section or the value is missing.
std::wstring GetString(const std::wstring& section, const std::wstring& entry,
                       const std::wstring& defaultValue);

// Creates the keys on the way when missing; false when the value could not be written.
bool WriteString(const std::wstring& section, const std::wstring& entry, const std::wstring& value);

}  // namespace app_profile
