// The uninstall run stage.
#include "install/uninstall.h"

#include <chrono>
#include <thread>

#include "install/browser_emulation.h"
#include "local/file_helpers.h"
#include "local/layout.h"
#include "platform/app_icons.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "platform/shell_notify.h"
#include "platform/trash.h"
#include "update/update_trial.h"

namespace {

// How long the executable may stay in use (the confirm stage is still ending) before it is left.
constexpr auto kDeleteWait = std::chrono::seconds(10);
constexpr auto kDeletePoll = std::chrono::milliseconds(100);

// To the trash; the shell hears of it when that worked.
void Remove(const std::wstring& path) {
  if (path.empty() || !ShellDeletePath(path)) return;
  std::wstring notified = path;
  NotifyShellRemoved(notified);
}

void RemoveWhenEmpty(const std::wstring& folder) {
  if (!folder.empty() && IsFolderEmpty(folder)) Remove(folder);
}

// Deletes the file for good, waiting while it is still in use.
void DeleteWhenFree(const std::wstring& path) {
  const auto end = std::chrono::steady_clock::now() + kDeleteWait;
  while (files::PathExists(path) && !files::DeleteFileAt(path)) {
    if (std::chrono::steady_clock::now() >= end) {
      DebugOutput(L"vorlund: uninstall: the program file stayed in use and was left: " + path);
      return;
    }
    std::this_thread::sleep_for(kDeletePoll);
  }
}

}  // namespace

void RunUninstallRun(const std::wstring& commandLine) {
  Remove(layout::DesktopShortcutPath());
  Remove(layout::UninstallShortcutPath());
  Remove(layout::ProgramShortcutPath());
  app_icons::RemoveProgramIcons();  // the shortcuts' icons go with them

  // Everything after "-u" and one separator, spaces included. Only the installed copy and the
  // res folder beside it are ours to delete; a path anywhere else keeps its files.
  const std::wstring target = commandLine.size() > 3 ? commandLine.substr(3) : std::wstring();
  if (layout::IsInstallTarget(target)) {
    files::RemoveCopyLeftovers(target);
    DeleteWhenFree(target);
    RemoveKeptBuild(target);  // the build an update replaced, kept beside it
    Remove(layout::ResFolder());
    // The document mode of the installed program's web control, kept under its file name (this
    // stage runs from a copy with another name).
    browser_emulation::Remove(files::FileNameOf(target));
  } else {
    DebugOutput(L"vorlund: uninstall: not the installed copy, only the shortcuts are removed: " + target);
  }

  RemoveWhenEmpty(layout::ProgramMenuInnerFolder());
  RemoveWhenEmpty(layout::ProgramMenuOuterFolder());
}
