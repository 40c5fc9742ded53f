// The main window's tray icon: its clicks, its menu and the menu's and accelerator's commands.
#include "mainwnd/razudi_kt_dlg.h"

#include "ui/foreground.h"
#include "ui/menu.h"

namespace {
constexpr int kMenuLeftOfCursor = 130;
constexpr unsigned kHideOrShowCommand = 32775;
constexpr unsigned kClearCacheCommand = 32776;
constexpr unsigned kExitCommand = 32777;
constexpr unsigned kAcceleratorF5Command = 32778;
}  // namespace

bool CRazudi_KtDlg::OnTrayNotify(ui::Message& m) {
  switch (ui::LoWord(static_cast<unsigned long>(m.lParam))) {
    case ui::kWmLButtonDown:
      // A minimised window stays minimised (showing a visible window changes nothing).
      if (!(IsWindowVisible() && ui::IsIconic(*this))) ShowWindow(ui::kSwShow);
      ui::SetForegroundWindow(*this);
      break;
    case kWmRButtonUp:
      ShowTrayMenu();
      break;
    default:
      break;
  }
  m.result = 0;
  return true;
}

// The window comes to the foreground first, so that the menu closes when the player clicks
// elsewhere. Requests while the menu is open reach this through the menu's own loop and are
// dropped: one menu at a time, however many a tray or another program asks for.
void CRazudi_KtDlg::ShowTrayMenu() {
  if (trayMenuOpen) return;
  trayMenuOpen = true;
  ui::MenuHandle menu = ui::LoadMenu(kTrayMenu);
  ui::MenuHandle popup = ui::GetSubMenu(menu, 0);
  const ui::CPoint cursor = ui::GetCursorPos();
  ui::SetForegroundWindow(*this);
  if (popup) ui::TrackPopupMenu(popup, ui::kTpmRightButton, cursor.x - kMenuLeftOfCursor, cursor.y, *this);
  ui::DestroyMenu(menu);
  trayMenuOpen = false;
}

// Commands from the tray menu and the accelerator table (no control sends them).
bool CRazudi_KtDlg::OnTrayCommand(ui::Message& m) {
  if (m.lParam != 0) return false;
  switch (ui::LoWord(static_cast<unsigned long>(m.wParam))) {
    case kHideOrShowCommand:
      if (IsWindowVisible()) HideForBossKey(); else ShowAgain();
      return true;
    case kClearCacheCommand:
      StartCacheCleaning();  // the same as button 1030, also while a cleaning runs
      return true;
    case kExitCommand:
      // Chosen while another program is active: the question comes up in front, over its window.
      if (IsWindowVisible()) ui::SetForegroundWindow(*this);
      ConfirmClose();
      return true;
    case kAcceleratorF5Command:
      return true;  // F5 is the refresh hotkey's; the accelerator only keeps it from the page
    default:
      return false;
  }
}
