// The trial of a new build and the return to the kept one.
#include "update/update_trial.h"

#include <memory>
#include <thread>

#include "local/file_helpers.h"
#include "local/update_log.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"
#include "update/build_swap.h"
#include "update/update_locks.h"

namespace {

constexpr std::chrono::milliseconds kWatchPoll{100};
// Other holders of the run lock keep it only for moments while a trial goes on: an update run
// finds the hand-over lock taken and lets go.
constexpr std::chrono::seconds kRecordLockWait{10};
constexpr std::chrono::seconds kConfirmLockWait{5};

// The file's text; empty when it cannot be read.
std::string TextOf(const std::wstring& path) {
  std::string out;
  return ReadSmallFile(path, out) ? out : std::string();
}

void DeleteIfThere(const std::wstring& path) {
  if (files::PathExists(path)) files::DeleteFileAt(path);
}

// Puts the kept build back at the install path and starts it; the release on trial is not to be
// tried again.
void RollBack(const std::wstring& install, const std::wstring& reason) {
  // Without the lock the player must not be stranded all the same: the kept build goes back.
  std::unique_ptr<files::FileLock> lock = TakeUpdateRunLock(kRecordLockWait);
  long error = 0;
  if (!PutBackKeptBuild(KeptBuildPath(install), install, error)) {
    WriteUpdateLog(L"Update rollback failed: " + reason + L"; the kept build could not be put back (error " +
                   std::to_wstring(error) + L")");
    return;
  }
  MarkTrialFailed(install, reason);
  lock.reset();
  process::Start(install, L"");
}

}  // namespace

std::wstring KeptBuildPath(const std::wstring& install) { return install + L".previous"; }
std::wstring TrialRecordPath(const std::wstring& install) { return install + L".trial"; }
std::wstring RolledBackPath(const std::wstring& install) { return install + L".rolledback"; }

void RecordTrial(const std::wstring& install, const std::wstring& announced) {
  WriteSmallFile(TrialRecordPath(install), text::ToUtf8(announced));
}

bool WasRolledBack(const std::wstring& install, const std::wstring& announced) {
  const std::wstring path = RolledBackPath(install);
  if (!files::PathExists(path)) return false;
  if (TextOf(path) == text::ToUtf8(announced)) return true;
  files::DeleteFileAt(path);
  return false;
}

void MarkTrialFailed(const std::wstring& install, const std::wstring& reason) {
  WriteSmallFile(RolledBackPath(install), TextOf(TrialRecordPath(install)));
  DeleteIfThere(TrialRecordPath(install));
  WriteUpdateLog(L"Update rolled back: " + reason);
}

void StartOnTrial(const std::wstring& install) {
  // An updater older than the trial wrote no record: the trial needs one all the same.
  const std::wstring trial = TrialRecordPath(install);
  if (!files::PathExists(trial) && !WriteSmallFile(trial, std::string())) {
    process::Start(install, L"");
    return;
  }
  std::unique_ptr<process::Child> child = process::StartChild(install, L"");
  if (!child) {
    RollBack(install, L"the new build could not be started");
    return;
  }
  const auto end = std::chrono::steady_clock::now() + kTrialLimit;
  int exitCode = 0;
  while (std::chrono::steady_clock::now() < end) {
    // Its login window was shown: good, whatever it does next.
    if (!files::PathExists(trial)) return;
    if (child->HasEnded(exitCode)) {
      if (!files::PathExists(trial)) return;
      RollBack(install, L"the new build ended before its login window was shown (exit code " +
                            std::to_wstring(exitCode) + L")");
      return;
    }
    std::this_thread::sleep_for(kWatchPoll);
  }
  // Still running after the limit: it is left to run, and counts as good.
  std::unique_ptr<files::FileLock> lock = TakeUpdateRunLock(kRecordLockWait);
  DeleteIfThere(trial);
}

void ConfirmRunningBuild() {
  const std::wstring trial = TrialRecordPath(process::ModuleFileName());
  if (!files::PathExists(trial)) return;
  // Without the lock the record stays, and the trial's time limit ends it instead.
  std::unique_ptr<files::FileLock> lock = TakeUpdateRunLock(kConfirmLockWait);
  if (lock) DeleteIfThere(trial);
}

void RemoveKeptBuild(const std::wstring& install) {
  DeleteIfThere(KeptBuildPath(install));
  DeleteIfThere(TrialRecordPath(install));
  DeleteIfThere(RolledBackPath(install));
  RemoveSetAsideBuilds(install);
}
