// The application profile over the user key store.
#include "local/app_profile.h"

#include <memory>

#include "local/layout.h"
#include "platform/key_store.h"

namespace app_profile {

namespace {

// Reads and writes single text values below a key path made of the profile key, the application's
// name and the section. Reading opens the whole path at once and falls back to the default, while
// writing descends it level by level, so both have to keep the same order of levels.
std::wstring SectionKey(const std::wstring& section) {
  return L"Software\\" + std::wstring(layout::kProfileRegistryKey) + L"\\" +
         layout::ProfileApplicationName() + L"\\" + section;
}

}  // namespace

std::wstring GetString(const std::wstring& section, const std::wstring& entry,
                       const std::wstring& defaultValue) {
  std::unique_ptr<key_store::Key> key = key_store::Key::Open(key_store::Root::User, SectionKey(section), false);
  std::wstring value;
  // A missing key and a failed read both give the default; key is tested first because it may be
  // null.
  return key && key->GetString(entry, value) ? value : defaultValue;
}

bool WriteString(const std::wstring& section, const std::wstring& entry, const std::wstring& value) {
  // Each level is created when missing, as the platform's profile writer does.
  std::unique_ptr<key_store::Key> key = key_store::Key::Open(key_store::Root::User, L"Software", true);
  // Once a level fails, key stays null and the remaining passes do nothing, so the value never
  // lands in a key further up.
  for (const std::wstring& level :
       {std::wstring(layout::kProfileRegistryKey), layout::ProfileApplicationName(), section}) {
    bool created = false;
    if (key) key = key->CreateSubkey(level, created);
  }
  return key && key->SetString(entry, value);
}

}  // namespace app_profile
