// The overlay panel: start-up, showing and hiding, and the spinner's steps.
#include "skin/menban_dlg.h"

#include "skin/png_resource.h"

// Runs an animated overlay: initialisation loads the pictures and makes the window translucent,
// ShowOver starts a timer, and each of its ticks picks a frame and has it repainted at once.
// Painting reads currentFrame, while frameCounter holds the choice for the next tick. HidePanel
// stops the timer.
BEGIN_MESSAGE_MAP(CMenbanDlg, ui::CDialog)
  ON_MESSAGE(ui::kWmEraseBkgnd, OnEraseBkgnd)
  ON_MESSAGE(ui::kWmPaint, OnPaint)
  ON_MESSAGE(ui::kWmTimer, OnTimer)
END_MESSAGE_MAP()

CMenbanDlg::CMenbanDlg() : ui::CDialog(kTemplateId) { dialogOfOwner = true; }

// The base initialisation is not run: the panel has no controls.
bool CMenbanDlg::OnInitDialog() {
  tile = LoadPngResource(275);
  for (unsigned i = 0; i < 4; ++i) frames[i] = LoadPngResource(276 + i);
  currentFrame = 0;
  frameCounter = 1;
  ModifyStyleEx(0, ui::kWsExLayered);
  SetLayeredAlpha(kAlpha);
  return true;
}

void CMenbanDlg::ShowOver(const ui::CRect& screenRect) {
  SetWindowPos(screenRect.left, screenRect.top, screenRect.Width(), screenRect.Height(), ui::kSwpNoZOrder);
  SetTimer(kTimerId, kTimerMs);
  ShowWindow(ui::kSwShow);
}

void CMenbanDlg::HidePanel() {
  KillTimer(kTimerId);
  ShowWindow(ui::kSwHide);
}

bool CMenbanDlg::OnEraseBkgnd(ui::Message& m) {
  // Reports the background as erased, since Paint covers the whole client area.
  m.result = 1;
  return true;
}

bool CMenbanDlg::OnPaint(ui::Message& m) {
  Paint(reinterpret_cast<void*>(m.wParam));
  m.result = 0;
  return true;
}

ui::CRect CMenbanDlg::FrameRect(int w, int h) const {
  const skin::Image* frame = frames[currentFrame].get();
  int fw = skin::ImageWidth(frame), fh = skin::ImageHeight(frame);
  // In a 400 x 300 client area a 64 x 64 frame goes to x 168 and y 118 - 40 = 78.
  int x = (w - fw) / 2, y = (h - fh) / 2 - 40;
  return ui::CRect{x, y, x + fw, y + fh};
}

// Frames 1, 2, 3, 4, 1, ... one per tick; hiding the panel does not reset the counter.
bool CMenbanDlg::OnTimer(ui::Message& m) {
  if (m.wParam != kTimerId) return true;
  if (frameCounter >= 1 && frameCounter <= 4) {
    currentFrame = frameCounter - 1;
  } else {
    // After frame 4 the counter is 5, so it wraps here and the increment below leaves 2 for the
    // next tick.
    currentFrame = 0;
    frameCounter = 1;
  }
  ui::CRect client = GetClientRect();
  InvalidateRect(FrameRect(client.Width(), client.Height()), true);
  UpdateWindow();
  ++frameCounter;
  return true;
}
