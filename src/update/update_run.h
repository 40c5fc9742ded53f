// The update run: version check, download and the hand-over to the new build.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_lock.h"

class UpdateProgressBoard;

// How long the starting launcher waits for the new build to say that its hand-over has begun.
constexpr std::chrono::seconds kTakeOverWait{30};

// What the hand-over needs once a trusted build has been downloaded, with the run lock under which
// it was downloaded (held until the new build has taken over or the attempt is given up).
struct UpdateHandOver {
  std::wstring downloadPath;
  std::wstring installPath;
  std::unique_ptr<files::FileLock> runLock;
};

// Trims the update log, takes the update's run lock (without it the run is skipped for this start,
// with one log line), asks the version service and, when it announces a build, downloads it and
// records its trial. The hand-over that is then due; none when there is no update or the attempt
// failed. Runs on any thread; `progress`, when given, hears how far it got.
std::optional<UpdateHandOver> CheckAndDownloadUpdate(UpdateProgressBoard* progress);

// Starts the downloaded build with "-d <installPath>" and waits until it says its hand-over has
// begun: true then, and this process is to end. When the new build ends, cannot start or stays
// silent first, it is ended, its release is remembered as failed ("Update rolled back: <reason>"
// in the update log) and false comes back: this process goes on with its own login.
bool HandOverToNewBuild(UpdateHandOver& handOver);

// The whole run on the calling thread: the check, the download and the hand-over, which ends the
// process. Returns when there is no update or the attempt failed.
void RunUpdateCheck();
