// The default data carried in the executable, unpacked into the res folder once per data version.
#include "install/default_data.h"

#include <vector>

#include "install/zip_extract.h"
#include "local/settings.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/text.h"

namespace {

constexpr int kDataVersion = 1001;
constexpr unsigned kArchiveId = 269;
const wchar_t kSettingsEntry[] = L"systemset.ini";

}  // namespace

void ExtractDefaultData(const std::wstring& dataFolder) {
  // No application data folder: nothing is put relative to the drive's root instead.
  if (dataFolder.empty()) return;
  const std::wstring res = dataFolder + L"\\res";
  wchar_t start[kSettingBufferSize];
  ReadSystemSet(L"Setting", L"start", L"-1", start);
  if (text::ReadDecimal(start) == kDataVersion) return;

  if (!files::PathExists(files::NativePath(res))) files::CreateFolder(files::NativePath(res));

  std::vector<unsigned char> archive;
  if (resources::LoadData(L"ZIP", kArchiveId, archive)) {
    // The player's own settings stay; everything else is refreshed.
    ExtractArchive(archive, res, [&res](const std::wstring& name) {
      return name == kSettingsEntry && files::PathExists(files::NativePath(res + L"\\" + name));
    });
  }

  const std::wstring staleArchive = files::NativePath(res + L"\\data.zip");
  if (files::PathExists(staleArchive)) files::DeleteFileAt(staleArchive);
  WriteSystemSet(L"Setting", L"start", std::to_wstring(kDataVersion).c_str());
}
