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
#include "platform/take_over.h"
#include "update/update_locks.h"
#include "update/update_module.h"
#include "update/update_progress.h"
#include "update/update_trial.h"
#include "update/version_answer.h"

// Takes an announced build from the version check to a running process. CheckAndDownloadUpdate
// returns the paths together with the run lock, so HandOverToNewBuild still holds that lock while
// it waits for the new process and while it records a failure. RunUpdateCheck chains the two and
// ends this process once the hand-over has begun. An empty result means there is nothing to hand
// over, whichever step stopped the run.
std::optional<UpdateHandOver> CheckAndDownloadUpdate(UpdateProgressBoard* progress) {
  if (progress) progress->Set(UpdateProgress{UpdateStage::kChecking, 0, 0});
  DeleteUpdateLogIfTooLarge(layout::UpdateLogPath());
  std::unique_ptr<files::FileLock> lock = TakeLocksForUpdateRun();
  if (!lock) {
    WriteUpdateLog(L"Update skipped: another launcher is updating this install");
    return std::nullopt;
  }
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
  // The trimmed address is both compared here and recorded below. WasRolledBack compares whole
  // texts, so a trailing line break in only one of them would make a failed release look new.
  if (WasRolledBack(updater.installPath, address)) {
    updater.WriteUpdateLog(L"Update not tried again: this release was rolled back");
    return std::nullopt;
  }
  if (!updater.DownloadUpdate(updater.downloadUrl)) return std::nullopt;
  // Must precede the hand-over: MarkTrialFailed copies this record to remember which release
  // failed.
  RecordTrial(updater.installPath, address);
  return UpdateHandOver{updater.downloadPath, updater.installPath, std::move(lock)};
}

bool HandOverToNewBuild(UpdateHandOver& handOver) {
  files::MakeExecutable(handOver.downloadPath);
  long error = 0;
  std::unique_ptr<process::TakeOverChild> child =
      process::StartTakeOver(handOver.downloadPath, L"-d " + handOver.installPath, error);
  std::wstring reason;
  if (!child) {
    reason = L"the new build could not be started (error " + std::to_wstring(error) + L")";
  } else {
    switch (child->Wait(kTakeOverWait)) {
      case process::TakeOverChild::State::kBegun:
        return true;
      case process::TakeOverChild::State::kEnded:
        reason = L"the new build ended before its hand-over began (" + child->Ending() + L")";
        break;
      case process::TakeOverChild::State::kRunning:
        // It must not take over later, behind this launcher's back.
        child->Kill();
        reason = L"the new build gave no answer within " + std::to_wstring(kTakeOverWait.count()) + L" seconds";
        break;
    }
  }
  // Still under the run lock: the failure is this release's own.
  MarkTrialFailed(handOver.installPath, reason);
  // The caller's handOver outlives this call, so the lock is released here by hand, after the
  // failure is on record.
  handOver.runLock.reset();
  return false;
}

void RunUpdateCheck() {
  if (std::optional<UpdateHandOver> handOver = CheckAndDownloadUpdate(nullptr)) {
    // std::exit destroys no locals, so handOver's destructor does not release the run lock on this
    // path.
    if (HandOverToNewBuild(*handOver)) std::exit(0);
  }
}
