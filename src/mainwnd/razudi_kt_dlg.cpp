// The main window: its message map, its start (login, buttons, band, page view, maximised
// layout, overlay) and its end (the exit question).
#include "mainwnd/razudi_kt_dlg.h"

#include "gamehost/window_messages.h"
#include "local/string_ids.h"
#include "mainwnd/page_focus.h"
#include "mainwnd/page_fullscreen.h"
#include "platform/resources.h"
#include "platform/timeline.h"
#include "skin/custom_message_box.h"
#include "skin/menban_dlg.h"
#include "skin/png_resource.h"
#include "ui/window_text.h"
#include "ui/hotkey.h"

BEGIN_MESSAGE_MAP(CRazudi_KtDlg, ui::CDialog)
  ON_MESSAGE(ui::kWmPaint, OnPaint)
  ON_MESSAGE(ui::kWmEraseBkgnd, OnEraseBkgnd)
  ON_MESSAGE(ui::kWmLButtonDblClk, OnLButtonDblClk)
  ON_MESSAGE(ui::kWmLButtonDown, OnLButtonDown)
  ON_BN_CLICKED(kMaximizeButton, OnMaximizeButton)
  ON_BN_CLICKED(kRestoreButton, OnRestoreButton)
  ON_BN_CLICKED(kMinimizeButton, OnMinimizeButton)
  ON_BN_CLICKED(kFullScreenButton, OnFullScreenButton)
  ON_BN_CLICKED(kBossKeyButton, OnBossKeyButton)
  ON_BN_CLICKED(kCloseButton, OnCloseButton)
  ON_MESSAGE(ui::kWmSysCommand, OnSysCommand)
  ON_MESSAGE(ui::kWmTimer, OnTimer)
  ON_MESSAGE(ui::kWmSize, OnSize)
  ON_MESSAGE(ui::kWmActivate, OnActivate)
  // Tray icon, tray menu, accelerator and hotkeys.
  ON_MESSAGE(kWmTrayNotify, OnTrayNotify)
  ON_MESSAGE(ui::kWmCommand, OnTrayCommand)
  ON_MESSAGE(ui::kWmHotKey, OnHotKey)
  // Cache cleaning.
  ON_BN_CLICKED(kClearCacheButton, StartCacheCleaning)
  ON_COMMAND(kCacheCleaningDone, OnCacheCleaningDone)
  // Refresh, server reselection and the game host's announcement.
  ON_BN_CLICKED(kRefreshButton, OnRefreshButton)
  ON_BN_CLICKED(kServerButton, OnServerButton)
  ON_MESSAGE(WM_GAMEHOST_READY, OnGameHostReady)
  // The page's own fullscreen.
  ON_MESSAGE(page_fullscreen::kWmPageFullScreen, OnPageFullScreen)
END_MESSAGE_MAP()

CRazudi_KtDlg::CRazudi_KtDlg() : ui::CDialog(kTemplateId) {}

// The overlay goes first, then the page view; the buttons and texts go with the object.
CRazudi_KtDlg::~CRazudi_KtDlg() {
  overlay.reset();
  DestroyPageView();
  DestroyLogin();
}

bool CRazudi_KtDlg::OnInitDialog() {
  ui::CDialog::OnInitDialog();
  minimized = false;
  ui::SetWindowTitle(*this, resources::LoadText(IDS_WINDOW_TITLE));
  ModifyStyle(ui::kWsCaption, 0);
  SetWindowPos(0, 0, kRestoredWidth, kRestoredHeight, ui::kSwpNoZOrder | ui::kSwpNoMove);
  ModifyStyle(0, ui::kWsSysMenu | ui::kWsMinimizeBox);
  ui::FollowSystemPlacement(*this);

  gameUrl = RunLogin();
  TimelineMark(L"login window over");
  // The game page first: its request is on its way while the window is built around it.
  CreatePageView();
  page_focus::Follow(*this, [this] { return pageView; });

  SetupButtons();
  bandLeft = LoadPngResource(203);
  bandMiddle = LoadPngResource(172);
  bandRight = LoadPngResource(206);

  // The restored placement: 1000 x 700, centred.
  CenterWindow(nullptr);
  Send(ui::kWmSysCommand, ui::kScMaximize, 0);
  maximized = true;
  FitToWorkArea();
  LayoutButtons();
  ShowMaximizeOrRestore(true);
  InvalidateRect(BandRect(), true);

  // The tray icon is added here by the tray's own code, once the window is there.
  trayIcon.Add(*this, LoadLargeIcon(273), resources::LoadText(IDS_WINDOW_TITLE), kTrayMenu);

  overlay = std::make_unique<CMenbanDlg>();
  if (overlay->Create(CMenbanDlg::kTemplateId, this)) overlay->ShowWindow(ui::kSwHide);
  // The accelerator table and the global hotkeys are set up here by their own code.
  accelerators = ui::LoadAccelerators(303);
  RegisterHotkeys();
  // A game host of another process may announce itself from now on.
  gamehost::ReceiveWindowMessages(*this, nullptr, {WM_GAMEHOST_READY});
  DestroyLogin();
  TimelineMark(L"main window made");
  return true;
}

// Requests that arrive while the question is open (from the tray, the band or another program's
// messages) come through its modal loop and are dropped here, so they never stack up boxes.
void CRazudi_KtDlg::ConfirmClose() {
  if (closeQuestionOpen) return;
  closeQuestionOpen = true;
  CCustomMessageBox box;
  box.SetTitleAndText(L"关闭提示", L"是否退出" + resources::LoadText(IDS_WINDOW_TITLE) + L"？");
  const int answer = box.DoModal();
  closeQuestionOpen = false;
  if (answer != static_cast<int>(ui::kIdOk)) return;
  trayIcon.Remove();
  CloseGameHost();
  EndDialog(0);
}
