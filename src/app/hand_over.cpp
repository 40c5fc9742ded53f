// The update hand-over.
#include "app/hand_over.h"

#include <cstdlib>
#include <exception>

#include "local/file_helpers.h"
#include "local/layout.h"
#include "local/settings.h"
#include "local/update_log.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/take_over.h"
#include "platform/text.h"
#include "update/build_swap.h"
#include "update/checked_download.h"
#include "update/update_locks.h"
#include "update/update_trial.h"

namespace {

// A hand-over that is still watching its new build lets go within moments of its login window.
constexpr std::chrono::seconds kLockWait{10};
// The starting launcher ends right after the signal; its file is in use until then.
constexpr std::chrono::seconds kStarterEndWait{30};

void LogFailure(long errorCode) {
  WriteUpdateLog(L"Update failure.Error Code:" + std::to_wstring(errorCode));
  WriteUpdateLog(L"=====================");
}

// Whether this program is the download its starter checked: the length and digest recorded beside
// it. A program started without a starter that waits for it (by hand, or by an updater that keeps
// no record) is taken as it is, as before.
bool IsCheckedDownload(bool fromStarter) {
  CheckedDownload checked;
  if (!LoadCheckedDownload(CheckedRecordPath(process::ModuleFileName()), checked)) return !fromStarter;
  return MatchesCheckedDownload(process::RunningImagePath(), checked);
}

}  // namespace

void RunUpdateHandOver(const std::wstring& commandLine) {
  if (commandLine.size() == 2) return;
  try {
    // Everything after "-d" and one separator, spaces included.
    const std::wstring target = commandLine.substr(3);
    // Only the installed copy may be replaced: any other path named on a command line is
    // refused like a copy that failed.
    if (!layout::IsInstallTarget(target)) {
      LogFailure(files::kAccessDeniedError);
      return;
    }
    // One hand-over at a time; no update run starts while it goes on, its trial included.
    std::unique_ptr<files::FileLock> handOverLock = TakeHandOverLock(kLockWait);
    if (!handOverLock) {
      LogFailure(files::kLockedError);
      return;
    }
    const bool fromStarter = process::StarterWaitsForTakeOver();
    process::TellStarterTakeOverBegun();
    process::WaitForStarterEnd(kStarterEndWait);
    std::unique_ptr<files::FileLock> runLock = TakeUpdateRunLock(kLockWait);
    if (!runLock) {
      LogFailure(files::kLockedError);
      return;
    }
    if (!IsCheckedDownload(fromStarter)) {
      WriteUpdateLog(L"Update failure: this program is not the download that was checked (its size or digest "
                     L"differs)");
      WriteUpdateLog(L"=====================");
      return;
    }
    // The build being replaced stays beside it until the new one has shown its login window;
    // copies of it that still run are left running.
    bool kept = false;
    long error = 0;
    if (!InstallNewBuild(process::RunningImagePath(), target, KeptBuildPath(target), kept, error)) {
      LogFailure(error);
      return;
    }
    std::wstring digest;
    GetFileMd5(target, digest);
    WriteUpdateLog(L"Finish download,current file md5=" + digest);
    WriteUpdateLog(L"Update success.Current Version:" + GetFileVersionText(target));
    WriteUpdateLog(L"=====================");
    runLock.reset();
    if (kept) {
      StartOnTrial(target);
    } else {
      process::Start(target, L"");
    }
    std::exit(0);
  } catch (const std::exception& e) {
    WriteUpdateLog(L"Try Commond -d Exception");
    WriteUpdateLog(text::CutToUtf16Units(text::FromUtf8(e.what()), kMaxLoggedErrorText));
  }
}
