// The settings file.
#include "local/settings.h"

#include <algorithm>
#include <mutex>

#include "local/layout.h"
#include "local/string_ids.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/shell_folders.h"
#include "platform/text.h"

// Keeps the data folder's path for the whole process and moves single settings between the
// settings file and the caller's buffer. GetDataFolder works under a lock and returns a copy; an
// empty result is not final, as the next call tries again. The setting functions get their file
// from layout::SettingsPath, which itself relies on GetDataFolder.
std::wstring GetDataFolder() {
  // The update run's thread asks for it too.
  static std::mutex guard;
  std::lock_guard<std::mutex> lock(guard);
  static std::wstring kept;
  if (kept.empty()) {
    std::wstring appData = shell_folders::AppData();
    if (!appData.empty()) {
      kept = files::NativePath(appData + L"\\" + resources::LoadText(IDS_DATA_FOLDER_OUTER) +
                               L"\\" + resources::LoadText(IDS_DATA_FOLDER_INNER) + L"\\");
    }
  }
  return kept;
}

void ReadSystemSet(std::wstring section, std::wstring key, std::wstring defaultValue,
                   wchar_t* buffer) {
  // Cutting to 259 units leaves the last of the 260 places for the terminator. The buffer's real
  // size cannot be checked here.
  std::wstring value = text::CutToUtf16Units(
      profile::ReadString(section, key, defaultValue, layout::SettingsPath()),
      kSettingBufferSize - 1);
  std::copy(value.begin(), value.end(), buffer);
  buffer[value.size()] = L'\0';
}

void WriteSystemSet(std::wstring section, std::wstring key, const wchar_t* value) {
  profile::WriteString(section, key, value ? value : L"", layout::SettingsPath());
}
