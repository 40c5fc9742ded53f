// The update run: version check, download and the hand-over to the new build.
#pragma once

#include <string>

// Trims the update log, asks the version service and, when it announces a build, downloads it and
// hands over. Returns when there is no update or the attempt failed.
void RunUpdateCheck();

// Starts the downloaded build with "-d <installPath>" and ends this process.
[[noreturn]] void LaunchUpdate(const std::wstring& downloadPath, const std::wstring& installPath);
