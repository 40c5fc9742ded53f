// The uninstall confirm stage.
#include "install/uninstall.h"

#include "local/layout.h"
#include "local/string_ids.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "skin/custom_message_box.h"

namespace {
constexpr int kOk = 1;
constexpr int kCancel = 2;
}  // namespace

void RunUninstallConfirm() {
  int answer = -1;
  if (CanAskQuestions()) {
    CCustomMessageBox box;
    box.SetTitleAndText(L"卸载", L"您是否确认卸载" + resources::LoadText(IDS_PRODUCT_NAME) + L"？");
    answer = box.DoModal();
  }
  if (answer == kCancel) return;
  // A question that could not be shown was not answered: nothing is removed without an OK.
  if (answer != kOk) {
    DebugOutput(L"vorlund: the uninstall question could not be shown; nothing was changed");
    return;
  }
  const std::wstring running = process::ModuleFileName();
  const std::wstring cache = layout::CacheFolder();
  if (!files::PathExists(cache)) files::CreateFolder(cache);
  const std::wstring copy = layout::UninstallCopyPath();
  long error = 0;
  files::ReplaceFileWithCopy(running, copy, error);
  process::Start(copy, L"-u " + running);
}
