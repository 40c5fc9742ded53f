// The update run: version check, download and the hand-over to the new build.
#pragma once

#include <optional>
#include <string>

class UpdateProgressBoard;

// What the hand-over needs once a trusted build has been downloaded.
struct UpdateHandOver {
  std::wstring downloadPath;
  std::wstring installPath;
};

// Trims the update log, asks the version service and, when it announces a build, downloads it
// and records its trial. The hand-over that is then due; none when there is no update or the
// attempt failed. Runs on any thread; `progress`, when given, hears how far it got.
std::optional<UpdateHandOver> CheckAndDownloadUpdate(UpdateProgressBoard* progress);

// The whole run on the calling thread: the check, the download and the hand-over. Returns when
// there is no update or the attempt failed.
void RunUpdateCheck();

// Starts the downloaded build with "-d <installPath>" and ends this process.
[[noreturn]] void LaunchUpdate(const std::wstring& downloadPath, const std::wstring& installPath);
