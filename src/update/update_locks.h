// The locks that keep several launchers of one install from getting in each other's way over the
// update. The run lock is held by the update run that checks and downloads (one at a time per
// install; the download, its resume record, and the trial and rollback records are written only
// under it); the hand-over lock by the new build's hand-over from its start until its trial is
// over, so that no update run starts while a hand-over is under way. Both are locks on files in the
// cache folder, released by the system when their holder ends, however it ends.
#pragma once

#include <chrono>
#include <memory>

#include "platform/file_lock.h"

// How long an update run waits for a hand-over whose new build has just shown its login window.
constexpr std::chrono::seconds kHandOverLockWait{3};

// The run lock, waiting up to `wait` for another holder; null when it could not be taken.
std::unique_ptr<files::FileLock> TakeUpdateRunLock(std::chrono::milliseconds wait);
std::unique_ptr<files::FileLock> TakeHandOverLock(std::chrono::milliseconds wait);

// For an update run: the run lock, at once, and no hand-over under way. Null when another launcher
// runs its update or a hand-over goes on; the run is then skipped for this start.
std::unique_ptr<files::FileLock> TakeLocksForUpdateRun();
