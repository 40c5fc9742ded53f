// Keys on Windows: the registry.
#include "platform/key_store.h"

#include <windows.h>

#include <vector>

namespace key_store {

namespace {

// Key::Open turns a root and a path into a registry handle, and the RegistryKey made from it owns
// that handle until its destructor closes it. CreateSubkey passes the view flag on to the child,
// so keys reached from the machine root stay in the 64-bit view. Failures come back as nullptr or
// false, without the system's error code.
class RegistryKey : public Key {
 public:
  RegistryKey(HKEY key, REGSAM view) : key_(key), view_(view) {}
  ~RegistryKey() override { RegCloseKey(key_); }

  std::unique_ptr<Key> CreateSubkey(const std::wstring& name, bool& created) override {
    HKEY sub = nullptr;
    DWORD disposition = 0;
    created = false;
    if (RegCreateKeyExW(key_, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS | view_, nullptr, &sub, &disposition) != ERROR_SUCCESS) {
      return nullptr;
    }
    created = disposition == REG_CREATED_NEW_KEY;
    return std::make_unique<RegistryKey>(sub, view_);
  }

  bool SetString(const std::wstring& name, const std::wstring& value) override {
    // The size is in bytes and counts the terminating null: "ab" gives (2 + 1) * 2 = 6.
    DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key_, name.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(value.c_str()), bytes) == ERROR_SUCCESS;
  }

  bool GetString(const std::wstring& name, std::wstring& value) override {
    DWORD type = 0, bytes = 0;
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
      return false;
    }
    // One zero unit more than the reported bytes fill, so text stored without a terminator still
    // ends: "ab" stored as 4 bytes gets 3 units. If the value grows between the two queries, the
    // second one fails and so does the call.
    std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &bytes) != ERROR_SUCCESS) {
      return false;
    }
    value.assign(data.data());  // up to the first null, whether or not one was stored
    return true;
  }

 private:
  HKEY key_;
  REGSAM view_;
};

}  // namespace

std::unique_ptr<Key> Key::Open(Root root, const std::wstring& path, bool write) {
  HKEY base = root == Root::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  REGSAM view = root == Root::Machine ? KEY_WOW64_64KEY : 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(base, path.c_str(), 0, (write ? KEY_ALL_ACCESS : KEY_READ) | view, &key) !=
      ERROR_SUCCESS) {
    return nullptr;
  }
  return std::make_unique<RegistryKey>(key, view);
}

}  // namespace key_store
