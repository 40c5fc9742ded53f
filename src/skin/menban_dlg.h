// The translucent overlay panel with a four-frame spinner and the waiting text.
#pragma once

#include "skin/picture.h"
#include "ui/dialog.h"

class CMenbanDlg : public ui::CDialog {
 public:
  static constexpr unsigned kTemplateId = 274;
  static constexpr unsigned kTimerId = 5000;
  static constexpr unsigned kTimerMs = 200;
  static constexpr unsigned char kAlpha = 229;

  CMenbanDlg();

  // The owner's steps: cover `screenRect` and start the spinner; stop it and hide.
  void ShowOver(const ui::CRect& screenRect);
  void HidePanel();

  // The frame painted now, 1 to 4.
  int CurrentFrame() const { return currentFrame + 1; }

 protected:
  bool OnInitDialog() override;
  bool OnEraseBkgnd(ui::Message& m);
  bool OnPaint(ui::Message& m);
  bool OnTimer(ui::Message& m);
  DECLARE_MESSAGE_MAP()

 private:
  // Where the current frame goes in a w x h client area.
  ui::CRect FrameRect(int w, int h) const;
  // The whole panel into the window (wParam of the paint request on Linux).
  void Paint(void* dc);

  skin::ImagePtr tile;
  skin::ImagePtr frames[4];
  int currentFrame = 0;  // index into frames
  int frameCounter = 1;
};
