// The return to the previous build: the hand-over keeps the build it replaces beside the install
// path, and the new build is on trial until its login window has been shown. A new build that
// ends before that is replaced by the kept one, which is started instead, and its release is not
// tried again until the version service announces another. The trial and rollback records are
// written and read only under the update's run lock.
#pragma once

#include <chrono>
#include <string>

// How long the hand-over watches the new build before it counts as good whatever it does.
constexpr std::chrono::seconds kTrialLimit{60};

// The files beside the install path: the kept build, the trial record (the release being tried,
// there while the new build has not shown its login window) and the release that was rolled back.
std::wstring KeptBuildPath(const std::wstring& install);
std::wstring TrialRecordPath(const std::wstring& install);
std::wstring RolledBackPath(const std::wstring& install);

// The updater, before handing over: the release at `announced` is about to be tried.
void RecordTrial(const std::wstring& install, const std::wstring& announced);

// Whether the release at `announced` was rolled back here. An announcement of another release
// forgets the rolled-back one.
bool WasRolledBack(const std::wstring& install, const std::wstring& announced);

// The release on trial failed: it is not to be tried again, and the update log says
// "Update rolled back: <reason>".
void MarkTrialFailed(const std::wstring& install, const std::wstring& reason);

// The hand-over, after the new build is in place: starts it and watches it. When it ends before
// its login window was shown (within kTrialLimit), or cannot be started, the kept build is put back
// and started.
void StartOnTrial(const std::wstring& install);

// The login window, once shown: the running build is good (its trial record goes).
void ConfirmRunningBuild();

// The uninstall: the kept build, the records and the leftovers beside the install path go with it.
void RemoveKeptBuild(const std::wstring& install);
