// The update run.
#include "update/update_run.h"

#include <cstdlib>

#include "local/file_helpers.h"
#include "local/layout.h"
#include "local/string_ids.h"
#include "local/update_log.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "update/update_module.h"

void RunUpdateCheck() {
  DeleteUpdateLogIfTooLarge(layout::UpdateLogPath());
  const std::wstring subPath = resources::LoadText(IDS_UPDATER_SUB_PATH) +
                               resources::LoadText(IDS_DATA_FOLDER_INNER) + L"\\";
  CUpdateModule updater(resources::LoadText(IDS_UPDATE_DOWNLOAD_NAME), subPath);
  const std::wstring version = GetFileVersionText(process::ModuleFileName());
  const std::wstring baseUrl = resources::LoadText(IDS_VERSION_SERVICE);
  const std::wstring page = resources::LoadText(IDS_VERSION_QUERY);
  WriteUpdateLog(baseUrl + L"/" + page + version);
  if (updater.CheckVersion(baseUrl, page, version) == 1) updater.DownloadUpdate(updater.downloadUrl);
}

void LaunchUpdate(const std::wstring& downloadPath, const std::wstring& installPath) {
  files::MakeExecutable(downloadPath);
  process::Start(downloadPath, L"-d " + installPath);
  std::exit(0);
}
