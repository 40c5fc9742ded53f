// Windows: the FEATURE_BROWSER_EMULATION value of the executable in the current user's registry.
#include "install/browser_emulation.h"

#include <windows.h>

namespace browser_emulation {

namespace {

const wchar_t kFeatureKey[] =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

// The control reads the mode as a REG_DWORD only; a value of any other type sets nothing.
bool HoldsMode(HKEY key, const std::wstring& exeName) {
  DWORD type = REG_NONE;
  return RegQueryValueExW(key, exeName.c_str(), nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS &&
         type == REG_DWORD;
}

// The value is exactly the one WriteWhenMissing writes.
bool HoldsOwnMode(HKEY key, const std::wstring& exeName) {
  DWORD type = REG_NONE;
  DWORD mode = 0;
  DWORD size = sizeof mode;
  return RegQueryValueExW(key, exeName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&mode), &size) ==
             ERROR_SUCCESS &&
         type == REG_DWORD && size == sizeof mode && mode == kEdgeMode;
}

}  // namespace

void WriteWhenMissing(const std::wstring& exeName) {
  if (exeName.empty()) return;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kFeatureKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  if (!HoldsMode(key, exeName)) {
    DWORD mode = kEdgeMode;
    RegSetValueExW(key, exeName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mode), sizeof mode);
  }
  RegCloseKey(key);
}

void Remove(const std::wstring& exeName) {
  if (exeName.empty()) return;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kFeatureKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return;
  if (HoldsOwnMode(key, exeName)) RegDeleteValueW(key, exeName.c_str());
  RegCloseKey(key);
}

}  // namespace browser_emulation
