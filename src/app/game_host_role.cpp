// The game host role: the game page inside a window of another process, named on the command line.
#include "app/command_line.h"
#include "app/razudi_app.h"
#include "gamehost/game_wnd_dlg.h"
#include "gamehost/window_messages.h"

bool CRazudi_KtApp::RunGameHost(const std::wstring& commandLine) {
  const GameHostArgs args = ParseGameHost(commandLine);
  auto frame = reinterpret_cast<ui::WindowHandle>(static_cast<std::intptr_t>(args.frameWnd));
  // A handle that names no window, or the desktop's own window, would leave a host that nothing
  // shows and nothing ends: the process ends at once instead, with 0.
  if (!gamehost::IsUsableFrame(frame)) return false;
  auto* host = new CGameWndDlg(frame, args.gameUrl);  // lives as long as the process
  if (!host->CreateHost()) return false;
  host->ShowWindow(ui::kSwShow);
  SetMainWnd(host);
  return true;
}
