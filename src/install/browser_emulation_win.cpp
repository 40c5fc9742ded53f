// Windows: the FEATURE_BROWSER_EMULATION value of the executable in the current user's registry.
#include "install/browser_emulation.h"

#include <windows.h>

namespace browser_emulation {

namespace {
const wchar_t kFeatureKey[] =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
}  // namespace

void WriteWhenMissing(const std::wstring& exeName) {
  if (exeName.empty()) return;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kFeatureKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  if (RegQueryValueExW(key, exeName.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_FILE_NOT_FOUND) {
    DWORD mode = kEdgeMode;
    RegSetValueExW(key, exeName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mode), sizeof mode);
  }
  RegCloseKey(key);
}

void Remove(const std::wstring& exeName) {
  if (exeName.empty()) return;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kFeatureKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, exeName.c_str());
  RegCloseKey(key);
}

}  // namespace browser_emulation
