// The main window's refresh, its server reselection, and its side of the game host protocol: the
// announced host window is kept, fitted to the window's layout, asked to reload and closed.
#include <chrono>
#include <thread>

#include "gamehost/window_messages.h"
#include "login/my_html_view.h"
#include "mainwnd/game_host_socket.h"
#include "mainwnd/razudi_kt_dlg.h"
#include "platform/process.h"
#include "skin/custom_message_box.h"

namespace {

ui::CRect HostPlace(const ui::CRect& client, bool wholeClient) {
  ui::CRect place = client;
  if (!wholeClient) place.top += CRazudi_KtDlg::kBandHeight;
  return place;
}

}  // namespace

void CRazudi_KtDlg::RefreshPage(bool fromHotkey) {
  auto askHost = [this] {
    if (gameHostWindow) gamehost::PostToWindow(*this, gameHostWindow, WM_GAMEHOST_REFRESH, 0, 0);
  };
  if (fromHotkey) askHost();
  if (pageView) pageView->Refresh();
  if (!fromHotkey) askHost();
}

void CRazudi_KtDlg::ReselectServer() {
  CCustomMessageBox box;
  box.SetTitleAndText(L"选服", L"您是否退出当前服务器，重新选择新服务器？");
  if (box.DoModal() != static_cast<int>(ui::kIdOk)) return;
  ShowWindow(ui::kSwHide);
  CloseGameHost();
  // No command line of its own: the new process is a launcher, which starts with the login.
  process::Start(process::ModuleFileName(), L"");
  EndDialog(0);
}

void CRazudi_KtDlg::TellGameHostLayout(bool wholeClient) {
  if (!gameHostWindow) return;
  PlaceGameHost(*this, HostPlace(GetClientRect(), wholeClient));
  gamehost::SendToWindow(*this, gameHostWindow, WM_GAMEHOST_LAYOUT, wholeClient ? 1 : 0, 0);
}

void CRazudi_KtDlg::CloseGameHost() {
  if (!gameHostWindow) return;
  gamehost::SendToWindow(*this, gameHostWindow, ui::kWmClose, 0, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// A later announcement replaces the earlier host; the handle is never checked or cleared.
bool CRazudi_KtDlg::OnGameHostReady(ui::Message& m) {
  gameHostWindow = reinterpret_cast<ui::WindowHandle>(m.wParam);
  AdoptGameHost(*this, gameHostWindow, HostPlace(GetClientRect(), fullScreen));
  m.result = 0;
  return true;
}
