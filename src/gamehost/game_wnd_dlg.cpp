// The game host window: its start inside the frame, the frame's messages, and the watcher that
// ends the process when the frame has gone.
#include "gamehost/game_wnd_dlg.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "gamehost/window_messages.h"
#include "login/my_html_view.h"
#include "ui/win_app.h"

// Shows a web page in a window of another process and follows that window's messages and life.
// OnInitDialog makes the view, places the host, joins the frame and then announces itself; from
// there the frame's messages drive it. A detached thread ends the process once the frame is gone.
// The handlers test pageView, since it is null before creation, after a failed one and after
// closing.
BEGIN_MESSAGE_MAP(CGameWndDlg, ui::CDialog)
  ON_MESSAGE(ui::kWmClose, OnClose)
  ON_MESSAGE(ui::kWmSize, OnSize)
  ON_MESSAGE(WM_GAMEHOST_REFRESH, OnRefresh)
  ON_MESSAGE(WM_GAMEHOST_LAYOUT, OnLayout)
END_MESSAGE_MAP()

CGameWndDlg::CGameWndDlg(ui::WindowHandle frame, std::wstring url)
    : ui::CDialog(kTemplateId), frameWnd(frame), gameUrl(std::move(url)) {}

CGameWndDlg::~CGameWndDlg() { delete pageView; }

bool CGameWndDlg::OnInitDialog() {
  ui::CDialog::OnInitDialog();
  if (frameWnd) {
    auto view = std::make_unique<CMyHtmlView>();
    constexpr unsigned long kChildVisible = ui::kWsChild | ui::kWsVisible;
    // A view that cannot be created is freed here, and the host goes on without a page.
    if (view->Create(kChildVisible, ui::CRect{}, this, CMyHtmlView::kControlId)) {
      pageView = view.release();
      pageView->Navigate(gameUrl);
    }
    ui::CRect below = FrameClientRect();
    below.top += kBandHeight;
    MoveOverFrame(below, true);
    if (pageView) pageView->MoveWindow(GetClientRect(), false);
    JoinFrame();
    // Sent last because it waits for the frame's answer, and the frame can use the handle as soon
    // as it has it.
    gamehost::SendToWindow(*this, frameWnd, WM_GAMEHOST_READY,
                           reinterpret_cast<std::uintptr_t>(gamehost::HandleForOthers(*this)), 0);
  }
  StartWatcher();
  return true;
}

void CGameWndDlg::StartWatcher() {
  const ui::WindowHandle frame = frameWnd;
  // The thread keeps `this` and is never joined, so the host must live as long as the process.
  std::thread([this, frame] {
    while (gamehost::WindowExists(frame)) std::this_thread::sleep_for(std::chrono::seconds(1));
    Post(ui::kWmClose);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Whatever the user interface thread is doing; no clean-up runs beside it.
    std::fflush(nullptr);
    // Skips destructors and exit handlers, hence the flush by hand above.
    std::_Exit(0);
  }).detach();
}

bool CGameWndDlg::PreTranslateMessage(ui::QueuedMessage& msg) {
  if (IsEnterOrEscape(msg)) return false;
  return ui::CDialog::PreTranslateMessage(msg);
}

// The page view goes; the host's own window goes with the process.
bool CGameWndDlg::OnClose(ui::Message& m) {
  if (pageView) {
    pageView->DestroyWindow();
    delete pageView;
    // A second close, a late resize and the destructor then find no view.
    pageView = nullptr;
  }
  PostQuitMessageCode(0);
  m.result = 0;
  return true;
}

bool CGameWndDlg::OnSize(ui::Message& m) {
  m.result = Default();
  if (pageView && pageView->GetSafeHwnd()) pageView->MoveWindow(GetClientRect(), false);
  return true;
}

bool CGameWndDlg::OnRefresh(ui::Message& m) {
  if (pageView) pageView->Refresh();
  m.result = 0;
  return true;
}

bool CGameWndDlg::OnLayout(ui::Message& m) {
  m.result = 0;
  if (!frameWnd) return true;
  ui::CRect place = FrameClientRect();
  // With a frame 600 high, wParam 0 asks for top 30 and height 570.
  if (m.wParam == 0) place.top += kBandHeight;
  MoveOverFrame(place, false);
  if (!IsShownInFrame()) ShowInFrame();
  return true;
}
