// The nine caption buttons: their pictures, tooltips and places on the band, and showing them.
#include "mainwnd/razudi_kt_dlg.h"

#include <algorithm>
#include <cstddef>

namespace {

struct CaptionButton {
  int id;
  int fromRight;  // x = right edge of the client area minus this
  int width;
  int height;
  unsigned normal, hover, pressed;
  const wchar_t* tooltip;  // none for the square buttons
};

// In the order the buttons are set up and shown; buttons[i] of the window is kButtons[i].
constexpr CaptionButton kButtons[CRazudi_KtDlg::kButtonCount] = {
    {CRazudi_KtDlg::kCloseButton, 28, 28, 26, 207, 208, 227, nullptr},
    {CRazudi_KtDlg::kMaximizeButton, 57, 28, 26, 220, 213, 228, nullptr},
    {CRazudi_KtDlg::kRestoreButton, 57, 28, 26, 221, 217, 229, nullptr},
    {CRazudi_KtDlg::kMinimizeButton, 86, 28, 26, 209, 210, 230, nullptr},
    {CRazudi_KtDlg::kServerButton, 522, 59, 24, 211, 212, 231, L"选择新的服务器"},
    {CRazudi_KtDlg::kBossKeyButton, 294, 97, 24, 223, 215, 233, L"老板键（快捷键F10）"},
    {CRazudi_KtDlg::kFullScreenButton, 192, 85, 24, 224, 214, 234, L"全屏/取消全屏（快捷键F11）"},
    {CRazudi_KtDlg::kRefreshButton, 458, 78, 24, 226, 219, 236, L"刷新"},
    {CRazudi_KtDlg::kClearCacheButton, 384, 85, 24, 252, 253, 261, L"清除缓存"},
};

// The order in which LayoutButtons moves them.
constexpr int kLayoutOrder[CRazudi_KtDlg::kButtonCount] = {1001, 1008, 1002, 1003, 1004, 1005, 1030, 1021, 1007};

constexpr int kButtonTop = 3;

std::size_t IndexOf(int id) {
  for (std::size_t i = 0; i < CRazudi_KtDlg::kButtonCount; ++i)
    if (kButtons[i].id == id) return i;
  return 0;
}

}  // namespace

CTouchButton& CRazudi_KtDlg::Button(int id) { return buttons[IndexOf(id)]; }

void CRazudi_KtDlg::DoDataExchange(ui::CDataExchange* dx) {
  for (std::size_t i = 0; i < kButtonCount; ++i) ui::DDX_Control(dx, kButtons[i].id, buttons[i]);
}

void CRazudi_KtDlg::SetupButtons() {
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    const CaptionButton& b = kButtons[i];
    buttons[i].SetPictures(b.normal, b.hover, b.pressed);
    if (b.tooltip) buttons[i].SetTooltipText(b.tooltip, true);
  }
}

void CRazudi_KtDlg::LayoutButtons() {
  const int right = GetClientRect().right;
  for (int id : kLayoutOrder) {
    const CaptionButton& b = kButtons[IndexOf(id)];
    Button(id).SetWindowPos(right - b.fromRight, kButtonTop, b.width, b.height, ui::kSwpNoZOrder);
  }
}

int CRazudi_KtDlg::ButtonsLeft() const {
  int fromRight = 0;
  for (const CaptionButton& b : kButtons) fromRight = std::max(fromRight, b.fromRight);
  return GetClientRect().right - fromRight;
}

void CRazudi_KtDlg::ShowCaptionButtons(bool show) {
  for (CTouchButton& button : buttons) button.ShowWindow(show ? ui::kSwShow : ui::kSwHide);
}

// A tiling window manager keeps the window at the size of its tile: neither button could do what
// it shows, so neither is offered there.
void CRazudi_KtDlg::ShowMaximizeOrRestore(bool maximizedLayout) {
  const bool offered = !ui::ManagerTiles();
  Button(kMaximizeButton).ShowWindow(offered && !maximizedLayout ? ui::kSwShow : ui::kSwHide);
  Button(kRestoreButton).ShowWindow(offered && maximizedLayout ? ui::kSwShow : ui::kSwHide);
}
