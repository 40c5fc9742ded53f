// The login window: the layered login picture, the popup glued on it, dragging and the exit question.
#include "login/razudi_login.h"

#include <algorithm>
#include <cstdlib>

#include "local/file_helpers.h"
#include "local/string_ids.h"
#include "login/login_placement.h"
#include "login/login_popup_dlg.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/timeline.h"
#include "skin/custom_message_box.h"
#include "skin/layered_picture.h"
#include "skin/png_resource.h"
#include "ui/layered_window.h"
#include "ui/window_state.h"
#include "ui/window_text.h"

namespace {

constexpr unsigned kLoginPicture = 319;
// Where the popup sits on the picture, and its size.
constexpr int kPopupLeft = 353, kPopupTop = 194, kPopupWidth = 705, kPopupHeight = 470;
const ui::CRect kForm{kPopupLeft, kPopupTop, kPopupLeft + kPopupWidth, kPopupTop + kPopupHeight};
// The version label, drawn into the picture in its bottom right corner below the popup.
constexpr int kLabelFromRight = 160, kLabelFromBottom = 55, kLabelWidth = 100, kLabelHeight = 20;
constexpr std::uint32_t kGold = 0xFFCBAE5B;
// The update's progress, under the title and its rule in the picture's left column.
constexpr int kProgressTextLeft = 40, kProgressTextTop = 326, kProgressTextWidth = 296, kProgressTextHeight = 18;
constexpr int kBarLeft = 88, kBarTop = 350, kBarWidth = 200, kBarHeight = 4;
constexpr std::uint32_t kBarTrack = 0x59FFFFFF;

}  // namespace

BEGIN_MESSAGE_MAP(CRazudiLogin, ui::CDialog)
  ON_MESSAGE(ui::kWmSysCommand, OnSysCommand)
  ON_MESSAGE(ui::kWmNcHitTest, OnNcHitTest)
  ON_MESSAGE(ui::kWmWindowPosChanged, OnWindowPosChanged)
END_MESSAGE_MAP()

CRazudiLogin::CRazudiLogin() : ui::CDialog(kTemplateId) {}

CRazudiLogin::~CRazudiLogin() = default;

bool CRazudiLogin::OnInitDialog() {
  ui::CDialog::OnInitDialog();
  TimelineMark(L"login window made");
  ui::SetWindowTitle(*this, resources::LoadText(IDS_WINDOW_TITLE));
  // The popup first: its form starts loading the login page, and the web process starts, while
  // the picture is decoded and drawn.
  popup = std::make_unique<CLoginPopupDlg>(this);
  CreatePopup(ui::CPoint{kPopupLeft, kPopupTop});
  TimelineMark(L"login popup made");
  installTasks.Start();
  loginPicture = LoadPngResource(kLoginPicture);
  pictureWidth = skin::ImageWidth(loginPicture.get());
  pictureHeight = skin::ImageHeight(loginPicture.get());
  // Read once: the picture is drawn again with every change of the update's progress.
  versionText = GetFileVersionText(process::RunningImagePath());
  DrawLayeredPicture();
  TimelineMark(L"login picture drawn");
  ModifyStyle(0, ui::kWsMinimizeBox);
  PlaceOnScreen();
  PlacePopup();
  return true;
}

std::vector<std::uint32_t> CRazudiLogin::ComposeLook(int scale) const {
  std::vector<skin::PictureText> texts;
  texts.push_back({versionText,
                   skin::SkinText{static_cast<float>(pictureWidth - kLabelFromRight),
                                  static_cast<float>(pictureHeight - kLabelFromBottom), kLabelWidth, kLabelHeight, 10,
                                  false, kGold, skin::Trimming::EllipsisCharacter, skin::Alignment::Near}});
  if (updateProgress.stage == UpdateStage::kNone) return skin::PictureWithTexts(loginPicture.get(), texts, nullptr, scale);
  texts.push_back({UpdateProgressText(updateProgress),
                   skin::SkinText{kProgressTextLeft, kProgressTextTop, kProgressTextWidth, kProgressTextHeight, 12,
                                  false, kGold, skin::Trimming::EllipsisCharacter, skin::Alignment::Center}});
  const skin::SkinBar bar{kBarLeft, kBarTop, kBarWidth, kBarHeight, UpdateProgressFill(updateProgress), kBarTrack,
                          kGold};
  return skin::PictureWithTexts(loginPicture.get(), texts, &bar, scale);
}

void CRazudiLogin::DrawLayeredPicture() {
  const int scale = ui::LayeredLookScale(*this);
  std::vector<std::uint32_t> pixels = ComposeLook(scale);
  if (pixels.empty()) return;
  ui::CRect r = GetWindowRect();
  ui::UpdateLayeredWindow(*this, ui::CPoint{r.left, r.top}, pictureWidth, pictureHeight, pixels.data(), scale);
}

void CRazudiLogin::StartUpdateRun() {
  if (popup) popup->StartUpdateRun();
}

void CRazudiLogin::ShowUpdateProgress(const UpdateProgress& progress) {
  if (progress == updateProgress) return;
  updateProgress = progress;
  const int scale = ui::LayeredLookScale(*this);
  std::vector<std::uint32_t> pixels = ComposeLook(scale);
  if (!pixels.empty()) ui::ReplaceLayeredLook(*this, pictureWidth, pictureHeight, pixels.data(), scale);
}

// Centred on the work area; on a screen smaller than the window the form stays on it.
void CRazudiLogin::PlaceOnScreen() {
  const ui::CRect me = GetWindowRect();
  const ui::CPoint at = LoginWindowPlace(ui::WorkArea(), me.Width(), me.Height(), kForm);
  SetWindowPos(at.x, at.y, 0, 0, ui::kSwpNoSize | ui::kSwpNoZOrder);
  KeepPlaceWhenShown(at);
  KeepSizeFixed();
  placedOnScreen = true;
}

// The part of the picture that a window of the room's size would show of it on such a screen.
void CRazudiLogin::FitRoom(int width, int height) {
  const ui::CPoint at = LoginWindowPlace(ui::CRect{0, 0, width, height}, pictureWidth, pictureHeight, kForm);
  const ui::CPoint shown{std::max(0, -at.x), std::max(0, -at.y)};
  const ui::CPoint was = ui::ShownLookOffset(*this);
  if (shown.x == was.x && shown.y == was.y && height == roomHeight) return;
  roomHeight = height;
  ui::ShowLookFrom(*this, shown);
  PlacePopup();
}

void CRazudiLogin::PlacePopup() {
  if (!popup || !popup->GetSafeHwnd() || !placedOnScreen) return;
  // A popup inside the window is placed in its client area (on the part of the picture the
  // window shows), a window of its own on the screen.
  const ui::CPoint shown = ui::ShownLookOffset(*this);
  ui::CRect r = popup->IsInsideParent() ? ui::CRect{-shown.x, -shown.y, -shown.x, -shown.y} : GetWindowRect();
  popup->SetWindowPos(r.left + kPopupLeft, r.top + kPopupTop, kPopupWidth, kPopupHeight,
                      ui::kSwpNoZOrder | ui::kSwpNoActivate);
  if (popup->IsInsideParent()) popup->KeepPageWithin(roomHeight > 0 ? roomHeight - (r.top + kPopupTop) : kPopupHeight);
  if (!popup->IsWindowVisible()) popup->ShowWindow(ui::kSwShow);
}

void CRazudiLogin::ConfirmExit() {
  CCustomMessageBox box;
  std::wstring name = resources::LoadText(IDS_WINDOW_TITLE);
  box.SetTitleAndText(L"关闭提示", L"是否退出" + name + L"？");
  if (box.DoModal() != static_cast<int>(ui::kIdOk)) return;
  installTasks.Finish();
  // During the update run its thread still works with the files: the process ends without the
  // clean-up of static objects it may be using. A partial download stays with its resume record.
  if (popup && popup->UpdateRunning()) std::_Exit(0);
  std::exit(0);
}

bool CRazudiLogin::OnSysCommand(ui::Message& m) {
  if (m.wParam == ui::kScClose) ConfirmExit();
  return false;  // every command goes on to the default handling
}

// Dragged by any visible pixel of the picture.
bool CRazudiLogin::OnNcHitTest(ui::Message& m) {
  std::intptr_t hit = Default();
  m.result = hit == ui::kHtClient ? ui::kHtCaption : hit;
  return true;
}

bool CRazudiLogin::OnWindowPosChanged(ui::Message& m) {
  m.result = Default();
  PlacePopup();
  RestackPopup(m);
  return true;
}
