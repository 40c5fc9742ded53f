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
#include "platform/text.h"
#include "update/update_trial.h"

namespace {


void LogFailure(long errorCode) {
  WriteUpdateLog(L"Update failure.Error Code:" + std::to_wstring(errorCode));
  WriteUpdateLog(L"=====================");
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
    // The build being replaced stays beside it until the new one has shown its login window.
    const bool kept = KeepPreviousBuild(target);
    long error = 0;
    if (!files::ReplaceFileWithCopy(process::ModuleFileName(), target, error)) {
      if (kept) files::DeleteFileAt(KeptBuildPath(target));  // the target is still that build
      LogFailure(error);
      return;
    }
    std::wstring digest;
    GetFileMd5(target, digest);
    WriteUpdateLog(L"Finish download,current file md5=" + digest);
    WriteUpdateLog(L"Update success.Current Version:" + GetFileVersionText(target));
    WriteUpdateLog(L"=====================");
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
