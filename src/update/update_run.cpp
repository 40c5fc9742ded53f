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
#include "update/update_progress.h"
#include "update/update_trial.h"
#include "update/version_answer.h"

std::optional<UpdateHandOver> CheckAndDownloadUpdate(UpdateProgressBoard* progress) {
  if (progress) progress->Set(UpdateProgress{UpdateStage::kChecking, 0, 0});
  DeleteUpdateLogIfTooLarge(layout::UpdateLogPath());
  const std::wstring subPath = resources::LoadText(IDS_UPDATER_SUB_PATH) +
                               resources::LoadText(IDS_DATA_FOLDER_INNER) + L"\\";
  CUpdateModule updater(resources::LoadText(IDS_UPDATE_DOWNLOAD_NAME), subPath);
  updater.progress = progress;
  const std::wstring version = GetFileVersionText(process::RunningImagePath());
  const std::wstring baseUrl = resources::LoadText(IDS_VERSION_SERVICE);
  const std::wstring page = resources::LoadText(IDS_VERSION_QUERY);
  WriteUpdateLog(baseUrl + L"/" + page + version);
  if (updater.CheckVersion(baseUrl, page, version) != 1) return std::nullopt;
  // A release whose build could not start here waits until the service announces another.
  const std::wstring address = DownloadAddress(updater.downloadUrl);
  if (WasRolledBack(updater.installPath, address)) {
    updater.WriteUpdateLog(L"Update not tried again: this release was rolled back");
    return std::nullopt;
  }
  if (!updater.DownloadUpdate(updater.downloadUrl)) return std::nullopt;
  RecordTrial(updater.installPath, address);
  return UpdateHandOver{updater.downloadPath, updater.installPath};
}

void RunUpdateCheck() {
  if (std::optional<UpdateHandOver> handOver = CheckAndDownloadUpdate(nullptr))
    LaunchUpdate(handOver->downloadPath, handOver->installPath);
}

void LaunchUpdate(const std::wstring& downloadPath, const std::wstring& installPath) {
  files::MakeExecutable(downloadPath);
  process::Start(downloadPath, L"-d " + installPath);
  std::exit(0);
}
