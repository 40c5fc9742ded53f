// The main window's global hotkeys: F5, the boss key and the fullscreen key from the settings
// file, and what each of them does.
#include "mainwnd/razudi_kt_dlg.h"

#include "local/asked_once.h"
#include "local/layout.h"
#include "local/settings.h"
#include "platform/text.h"
#include "platform/debug_output.h"
#include "mainwnd/boss_key_mute.h"
#include "mainwnd/hotkey_parser.h"
#include "ui/foreground.h"
#include "ui/hotkey.h"

// Refusals (a combination another program holds) are not reported: that hotkey never arrives.
// A desktop that asks the player before it binds hotkeys is asked once for each set of settings.
void CRazudi_KtDlg::RegisterHotkeys() {
  ui::DescribeHotKey(kRefreshHotkey, "refresh", L"刷新");
  ui::DescribeHotKey(kBossHotkey, "boss-key", L"老板键");
  ui::DescribeHotKey(kFullScreenHotkey, "fullscreen", L"全屏/取消全屏");
  const AskedOnceRecord questions(layout::HotkeyQuestionsPath());
  ui::AskDesktopOnce([questions](const std::string& hotkeys) { return questions.TakeTurn("portal", hotkeys); });
  std::string settings = "F5";
  const CHotkeyParser parser;
  const struct {
    int id;
    const wchar_t* key;
  } configurable[] = {{kBossHotkey, L"screentoggle"}, {kFullScreenHotkey, L"fullscreen"}};
  for (const auto& hotkey : configurable) {
    wchar_t text[kSettingBufferSize];
    ReadSystemSet(L"Setting", hotkey.key, L"0", text);
    settings += ";" + text::ToUtf8(hotkey.key) + "=" + text::ToUtf8(text);
    if (!*text) continue;  // present but empty: no hotkey
    ui::UnregisterHotKey(*this, hotkey.id);
    const HotkeyCombination combination = parser.Parse(text);
    const bool registered = ui::RegisterHotKey(*this, hotkey.id, combination.modifiers, combination.key);
    if (hotkey.id == kBossHotkey) bossHotkeyRegistered = registered;
  }
  ui::RegisterHotKey(*this, kRefreshHotkey, 0, ui::kVkF5);
  const ui::WindowHandle window = GetSafeHwnd();
  ui::WhenHotKeysSettled([this, window, settings] {
    if (ui::CWnd::FromHandle(window) == this) NoticeUnreachableHotkeys(settings);
  });
}

// A hidden window has no task bar entry: only the boss hotkey, heard from any program, or an
// icon that a tray really shows can bring it back.
bool CRazudi_KtDlg::CanBringBackHidden() const {
  return (bossHotkeyRegistered && ui::HotKeysReachEveryProgram()) || trayIcon.IsShown();
}

// The boss key's hiding, from its button, its hotkey and the tray menu. With nothing to bring a
// hidden window back, the window goes to the task bar instead of out of the player's reach.
void CRazudi_KtDlg::HideForBossKey() {
  if (CanBringBackHidden()) {
    ShowWindow(ui::kSwHide);
    boss_key_mute::WhileHidden(*this, [this] { return pageView; });
    return;
  }
  DebugOutput(L"boss key: no tray shows the icon and no boss hotkey reaches the window from other "
              L"programs; the window is minimised instead of hidden");
  Send(ui::kWmSysCommand, ui::kScMinimize, 0);
}

// Back from hidden and in front, with the keyboard, as showing a window activates it on Windows.
void CRazudi_KtDlg::ShowAgain() {
  ShowWindow(ui::kSwShow);
  ui::SetForegroundWindow(*this);
}

// The boss key hides the window whichever program is active, and brings it back; a window
// minimised with its own button comes back into its layout and to the front instead.
void CRazudi_KtDlg::OnBossHotkey() {
  if (!minimized) {
    if (IsWindowVisible()) HideForBossKey(); else ShowAgain();
    return;
  }
  ShowWindow(ui::kSwShow);
  if (maximized) MaximizeWindow(); else RestoreWindow();
  ui::SetForegroundWindow(*this);
}

// Refresh (the game host first, then the page) and fullscreen act only while the player works
// in this window.
bool CRazudi_KtDlg::OnHotKey(ui::Message& m) {
  switch (m.wParam) {
    case kRefreshHotkey:
      if (ui::IsTopParentActive(*this)) RefreshPage(true);
      break;
    case kBossHotkey:
      OnBossHotkey();
      break;
    case kFullScreenHotkey:
      if (ui::IsTopParentActive(*this)) {
        if (fullScreen) LeaveFullScreen(false); else EnterFullScreen(false);
      }
      break;
    default:
      break;
  }
  m.result = Default();
  return true;
}
