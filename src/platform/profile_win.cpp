// Private-profile files on Windows: the system's own profile functions.
#include "platform/profile.h"

#include <windows.h>

namespace profile {

// Hands each call to the Win32 profile functions, so the system does the parsing, matching and
// writing.
std::wstring ReadString(const std::wstring& section, const std::wstring& key,
                        const std::wstring& defaultValue, const std::wstring& path) {
  // The buffer holds 259 characters and the ending null; a longer value is cut there, as the Linux
  // reader does.
  wchar_t buffer[MAX_PATH] = L"";
  GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultValue.c_str(), buffer, MAX_PATH,
                           path.c_str());
  return buffer;
}

bool WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                 const std::wstring& path) {
  return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path.c_str()) != 0;
}

}  // namespace profile
