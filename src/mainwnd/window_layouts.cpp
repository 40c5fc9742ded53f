// The main window's layouts and the moves between them: maximised, restored, fullscreen and
// minimised, by its buttons, a double click on the band, dragging, and the system's size changes.
#include "mainwnd/razudi_kt_dlg.h"

#include "mainwnd/work_area.h"

ui::CRect CRazudi_KtDlg::BandRect() const {
  ui::CRect band = GetClientRect();
  band.bottom = band.top + kBandHeight;
  return band;
}

void CRazudi_KtDlg::FitToWorkArea() {
  ui::PlaceFrame(*this, MaximizedLayoutRect());
  PlacePageView(false);
  TellGameHostLayout(false);
  InvalidateRect(BandRect(), true);
}

void CRazudi_KtDlg::MaximizeWindow() {
  Send(ui::kWmSysCommand, ui::kScMaximize, 0);
  minimized = false;
  maximized = true;
  LayoutButtons();
  ShowMaximizeOrRestore(true);
  FitToWorkArea();
}

// The restored layout once the system has restored the window: buttons, page view, band.
void CRazudi_KtDlg::ShowRestoredLayout() {
  LayoutButtons();
  PlacePageView(false);
  TellGameHostLayout(false);
  ShowMaximizeOrRestore(false);
  // The band of the 1000-pixel-wide restored window.
  InvalidateRect(ui::CRect{0, 0, kRestoredWidth, kBandHeight}, true);
}

void CRazudi_KtDlg::RestoreWindow() {
  minimized = false;
  maximized = false;
  Send(ui::kWmSysCommand, ui::kScRestore, 0);
  ShowRestoredLayout();
}

// Only the window's own minimise button sets `minimized`; the task bar and the system menu do not.
void CRazudi_KtDlg::OnMinimizeButton() {
  minimized = true;
  Send(ui::kWmSysCommand, ui::kScMinimize, 0);
}

void CRazudi_KtDlg::EnterFullScreen(bool fromButton) {
  if (fromButton) minimized = false;
  fullScreen = true;
  Send(ui::kWmSysCommand, ui::kScMaximize, 0);
  ui::PlaceFrameFullScreen(*this);
  PlacePageView(true);
  TellGameHostLayout(true);
  ShowCaptionButtons(false);
  UpdateWindow();
}

// Fullscreen always ends in the maximised layout.
void CRazudi_KtDlg::LeaveFullScreen(bool fromCommand) {
  fullScreen = false;
  Send(ui::kWmSysCommand, ui::kScMaximize, 0);
  maximized = true;
  FitToWorkArea();
  LayoutButtons();
  ShowCaptionButtons(true);
  ShowMaximizeOrRestore(true);
  if (fromCommand) InvalidateRect(BandRect(), true);
}

// Reaches the window only where no button covers the band (the page view covers the rest).
bool CRazudi_KtDlg::OnLButtonDblClk(ui::Message&) {
  if (ui::IsZoomed(*this)) {
    maximized = false;
    Send(ui::kWmSysCommand, ui::kScRestore, 0);
    ShowRestoredLayout();
  } else {
    Send(ui::kWmSysCommand, ui::kScMaximize, 0);
    maximized = true;
    ui::CRect before = GetClientRect();
    FitToWorkArea();
    LayoutButtons();
    ShowMaximizeOrRestore(true);
    before.bottom = before.top + kBandHeight;
    InvalidateRect(before, true);
  }
  Default();
  return true;
}

// Grabbing the band moves the window as its caption would; a maximised window stays put.
bool CRazudi_KtDlg::OnLButtonDown(ui::Message&) {
  if (!ui::IsZoomed(*this)) Post(ui::kWmNcLButtonDown, static_cast<std::uintptr_t>(ui::kHtCaption), 0);
  Default();
  return true;
}

// The size the system gave is the one to lay out for: a Wayland compositor (and some window
// managers) maximise to a size of their own, and tell it only afterwards.
bool CRazudi_KtDlg::OnSize(ui::Message& m) {
  constexpr std::uintptr_t kSizeMinimized = 1;
  if (m.wParam != kSizeMinimized && !fullScreen) {
    LayoutButtons();
    InvalidateRect(BandRect(), true);
  }
  PlacePageView(fullScreen);
  TellGameHostLayout(fullScreen);
  m.result = 0;
  return true;
}

// A restore from the task bar while in the maximised layout is brought back to the work area
// once the system has done its part.
bool CRazudi_KtDlg::OnTimer(ui::Message& m) {
  if (m.wParam == kRefitTimer) {
    FitToWorkArea();
    KillTimer(kRefitTimer);
  }
  Default();
  return true;
}
