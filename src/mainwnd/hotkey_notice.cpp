// The notice that no hotkey can be bound for other programs: said once for each set of hotkey
// settings, so that the player learns it without being told at every start.
#include "local/asked_once.h"
#include "local/layout.h"
#include "mainwnd/razudi_kt_dlg.h"
#include "platform/debug_output.h"
#include "ui/hotkey.h"

void CRazudi_KtDlg::NoticeUnreachableHotkeys(const std::string& hotkeySettings) {
  if (ui::HotKeysReachEveryProgram()) return;
  DebugOutput(L"hotkeys: no hotkey reaches the window from other programs (no kglobalaccel, and no "
              L"portal bound them); they act only while the launcher has the keyboard");
  if (!AskedOnceRecord(layout::HotkeyQuestionsPath()).TakeTurn("notice", hotkeySettings)) return;
  DebugOutput(L"hotkeys: the window says so once for these hotkey settings");
  ShowHotkeyNotice(L"全局快捷键不可用：仅在本窗口内有效");
}
