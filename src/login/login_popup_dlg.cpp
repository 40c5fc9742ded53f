// The login popup: start-up, the web form, the buttons, the navigation notice and the keyboard.
#include "login/login_popup_dlg.h"

#include "local/string_ids.h"
#include "login/razudi_login.h"
#include "login/web_form_login.h"
#include "platform/resources.h"
#include "ui/key_state.h"
#include "ui/layered_window.h"

namespace {

constexpr int kWidth = 705, kHeight = 470;
constexpr std::uint32_t kKeyColour = 0x00FF00;  // pure green is see-through
constexpr unsigned char kAlpha = 250;
constexpr int kBandHeight = 84;  // the panel's band above the page

}  // namespace

BEGIN_MESSAGE_MAP(CLoginPopupDlg, ui::CDialog)
  ON_BN_CLICKED(kMinimizeId, OnMinimize)
  ON_BN_CLICKED(kCloseId, OnClose)
  ON_COMMAND(WebFormLogin::kNavigationNotice, OnNavigationNotice)
  ON_MESSAGE(ui::kWmSysCommand, OnSysCommand)
  ON_MESSAGE(ui::kWmCtlColorDlg, OnCtlColor)
END_MESSAGE_MAP()

CLoginPopupDlg::CLoginPopupDlg(ui::CWnd* parent)
    : ui::CDialog(kTemplateId, parent), loginWindow(dynamic_cast<CRazudiLogin*>(parent)) {}

// The web form goes before the window: the browser stops calling into the popup first.
CLoginPopupDlg::~CLoginPopupDlg() {
  webForm.reset();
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
  int lookWidth = 0, lookHeight = 0;
  std::vector<std::uint32_t> look = BackgroundLook(lookWidth, lookHeight);
  ui::SetLayeredColorKey(*this, kKeyColour, kAlpha, lookWidth, lookHeight, look.empty() ? nullptr : look.data());
  remembered = ReadRememberedLogin();
  ui::CRect client = GetClientRect();
  webForm = std::make_unique<WebFormLogin>(GetSafeHwnd());
  webForm->Activate();
  webForm->layoutRect = ui::CRect{client.left, client.top + kBandHeight, client.right, client.bottom};
  webForm->Navigate(resources::LoadText(IDS_LOGIN_URL));
  webForm->SetPlacement(ui::CRect{});
  minimizeButton.SetPictures(320, 321, 322);
  minimizeButton.SetWindowPos(client.right - 71, 30, 30, 27, ui::kSwpNoZOrder);
  closeButton.SetPictures(323, 324, 325);
  closeButton.SetWindowPos(client.right - 87, 0, 30, 28, ui::kSwpNoZOrder);
  MakeBackgroundBrush();
  return true;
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

// The form saw a navigation start: a game address ends the login with exactly that address.
void CLoginPopupDlg::OnNavigationNotice() {
  const std::wstring& url = WebFormLogin::LastNavigationUrl();
  if (!WebFormLogin::HasGameMarker(url) || !loginWindow) return;
  loginWindow->SetGameUrl(url);
  loginWindow->EndDialog(0);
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
