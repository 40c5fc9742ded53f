// The login popup: start-up, the web form, the buttons, the navigation notice and the keyboard.
#include "login/login_popup_dlg.h"

#include <algorithm>
#include <cstdlib>

#include "local/string_ids.h"
#include "login/razudi_login.h"
#include "login/web_form_login.h"
#include "platform/resources.h"
#include "platform/timeline.h"
#include "ui/key_state.h"
#include "ui/layered_window.h"
#include "update/update_run.h"

namespace {

constexpr int kWidth = 705, kHeight = 470;
constexpr std::uint32_t kKeyColour = 0x00FF00;  // pure green is see-through
constexpr unsigned char kAlpha = 250;
constexpr int kBandHeight = 84;  // the panel's band above the page
constexpr unsigned kUpdateRunReturned = 10003;
// How often the update's progress is looked at while the run goes on.
constexpr unsigned kProgressTimer = 1, kProgressMs = 100;

}  // namespace

BEGIN_MESSAGE_MAP(CLoginPopupDlg, ui::CDialog)
  ON_BN_CLICKED(kMinimizeId, OnMinimize)
  ON_BN_CLICKED(kCloseId, OnClose)
  ON_COMMAND(WebFormLogin::kNavigationNotice, OnNavigationNotice)
  ON_COMMAND(WebFormLogin::kFirstPageNotice, StartUpdateRun)
  ON_COMMAND(kUpdateRunReturned, OnUpdateRunReturned)
  ON_MESSAGE(ui::kWmTimer, OnTimer)
  ON_MESSAGE(ui::kWmSysCommand, OnSysCommand)
  ON_MESSAGE(ui::kWmCtlColorDlg, OnCtlColor)
END_MESSAGE_MAP()

CLoginPopupDlg::CLoginPopupDlg(ui::CWnd* parent)
    : ui::CDialog(kTemplateId, parent), loginWindow(dynamic_cast<CRazudiLogin*>(parent)) {}

// The web form goes before the window: the browser stops calling into the popup first. A run
// still going is waited for, as it tells this window when it is over.
CLoginPopupDlg::~CLoginPopupDlg() {
  webForm.reset();
  updateRun.Finish();
  DestroyWindow();
  FreeBackgroundBrush();
}

void CLoginPopupDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Control(dx, kMinimizeId, minimizeButton);
  ui::DDX_Control(dx, kCloseId, closeButton);
}

bool CLoginPopupDlg::OnInitDialog() {
  ui::CDialog::OnInitDialog();
  SetWindowPos(0, 0, kWidth, kHeight, ui::kSwpNoZOrder);
  remembered = ReadRememberedLogin();
  // The form first: the login page loads while the popup's own look is made.
  ui::CRect client = GetClientRect();
  webForm = std::make_unique<WebFormLogin>(GetSafeHwnd());
  webForm->Activate();
  webForm->layoutRect = ui::CRect{client.left, client.top + kBandHeight, client.right, client.bottom};
  webForm->Navigate(resources::LoadText(IDS_LOGIN_URL));
  webForm->SetPlacement(ui::CRect{});
  int lookWidth = 0, lookHeight = 0;
  std::vector<std::uint32_t> look = BackgroundLook(lookWidth, lookHeight);
  ui::SetLayeredColorKey(*this, kKeyColour, kAlpha, lookWidth, lookHeight, look.empty() ? nullptr : look.data());
  minimizeButton.SetPictures(320, 321, 322);
  minimizeButton.SetWindowPos(client.right - 71, 30, 30, 27, ui::kSwpNoZOrder);
  closeButton.SetPictures(323, 324, 325);
  closeButton.SetWindowPos(client.right - 87, 0, 30, 28, ui::kSwpNoZOrder);
  MakeBackgroundBrush();
  return true;
}

void CLoginPopupDlg::KeepPageWithin(int rows) {
  if (!webForm) return;
  const ui::CRect client = GetClientRect();
  const int bottom = std::clamp(rows, client.top + kBandHeight + 1, client.bottom);
  if (webForm->layoutRect.bottom == bottom) return;
  webForm->layoutRect.bottom = bottom;
  if (!webForm->Placement().IsNull()) webForm->SetPlacement(webForm->layoutRect);
}

bool CLoginPopupDlg::OnCtlColor(ui::Message& m) {
  if (reinterpret_cast<ui::WindowHandle>(m.lParam) != GetSafeHwnd() || !backgroundBrush) return false;
  m.result = reinterpret_cast<std::intptr_t>(backgroundBrush);
  return true;
}

void CLoginPopupDlg::OnMinimize() {
  if (loginWindow) loginWindow->ShowWindow(ui::kSwMinimize);
}

void CLoginPopupDlg::OnClose() {
  if (loginWindow) loginWindow->ConfirmExit();
}

bool CLoginPopupDlg::OnSysCommand(ui::Message& m) {
  if (m.wParam != ui::kScClose) return false;
  OnClose();
  return true;  // the close goes no further
}

// The form saw a navigation start: a game address ends the login with exactly that address, once
// the update run has returned (the login does not start before the update).
void CLoginPopupDlg::OnNavigationNotice() {
  const std::wstring& url = WebFormLogin::LastNavigationUrl();
  if (!WebFormLogin::HasGameMarker(url) || !loginWindow) return;
  if (updateRun.Running()) {
    TimelineMark(L"game address held until the update run returns");
    navigationWaiting = true;
    return;
  }
  TimelineMark(L"game address captured");
  loginWindow->SetGameUrl(url);
  loginWindow->EndDialog(0);
}

// The check and the download go on a thread of their own; this thread keeps handling the
// windows' messages, so the picture repaints and can be dragged, and shows the progress. Without
// a thread to spare the run takes this thread, as it always did.
void CLoginPopupDlg::StartUpdateRun() {
  if (updateRunStarted) return;
  updateRunStarted = true;
  // The run may replace the installed build: this start's install tasks are over before it.
  if (loginWindow) loginWindow->FinishInstallTasks();
  TimelineMark(L"update run started");
  if (!updateRun.Start(*this, kUpdateRunReturned)) {
    RunUpdateCheck();
    if (webForm) webForm->UpdateRunReturned();
    return;
  }
  SetTimer(kProgressTimer, kProgressMs);
}

bool CLoginPopupDlg::OnTimer(ui::Message& m) {
  if (m.wParam != kProgressTimer) return false;
  UpdateProgress progress;
  if (updateRun.TakeProgress(progress) && loginWindow) loginWindow->ShowUpdateProgress(progress);
  return true;
}

// The run is over: a new build that has taken over ends this process; else the picture shows
// alone again and the form takes the player's input (also when the new build failed to start).
void CLoginPopupDlg::OnUpdateRunReturned() {
  KillTimer(kProgressTimer);
  TimelineMark(L"update run returned");
  if (updateRun.Finish()) std::exit(0);
  if (loginWindow) loginWindow->ShowUpdateProgress(UpdateProgress{});
  if (webForm) webForm->UpdateRunReturned();
  if (navigationWaiting) {
    navigationWaiting = false;
    OnNavigationNotice();
  }
}

bool CLoginPopupDlg::PreTranslateMessage(ui::QueuedMessage& msg) {
  if (msg.message == ui::kWmKeyDown) {
    const unsigned key = static_cast<unsigned>(msg.wParam);
    if (key == ui::kVkReturn) return false;
    const bool clipboardKey = key == 'A' || key == 'C' || key == 'V' || key == 'X';
    if (key == ui::kVkTab || (clipboardKey && ui::IsControlKeyDown())) {
      int answer = webForm ? webForm->TranslateDocumentKey(msg) : -1;
      if (answer >= 0) return answer == 1;
    } else if (key == ui::kVkSpace || key == ui::kVkEscape) {
      return true;
    }
  }
  return ui::CDialog::PreTranslateMessage(msg);
}
