// The game host window: the game page inside a window of another process (the frame), driven
// by the frame's messages, and ending its process soon after the frame has gone.
#pragma once

#include <string>

#include "ui/dialog.h"

class CMyHtmlView;

class CGameWndDlg : public ui::CDialog {
 public:
  static constexpr unsigned kTemplateId = 328;
  static constexpr int kBandHeight = 30;

  CGameWndDlg(ui::WindowHandle frameWnd, std::wstring gameUrl);
  ~CGameWndDlg() override;

  // The window from template 328 with the frame as its parent (Linux: an XEmbed plug that the
  // frame adopts when it is announced); false when it could not be made.
  bool CreateHost();

  // Enter and Escape go to the focused window (the page) and never end the dialog.
  bool PreTranslateMessage(ui::QueuedMessage& msg) override;

 protected:
  bool OnInitDialog() override;
  ui::WindowHandle NewTopLevel() override;
  bool OnClose(ui::Message& m);
  bool OnSize(ui::Message& m);
  bool OnRefresh(ui::Message& m);
  bool OnLayout(ui::Message& m);
  DECLARE_MESSAGE_MAP()

 private:
  // The platform's part (game_wnd_dlg_win.cpp / _linux.cpp).
  // The frame's client rectangle; empty when the frame is gone.
  ui::CRect FrameClientRect() const;
  // Over `rect` of the frame's client area. Linux: the frame's socket has the say over a plug's
  // geometry, so the host only follows the size it is given.
  void MoveOverFrame(const ui::CRect& rect, bool repaint);
  // Becomes the frame's child and takes the frame's messages.
  void JoinFrame();
  bool IsShownInFrame();
  void ShowInFrame();

  // Polls the frame once a second; when it is gone, closes the host and ends the process a
  // second later with exit code 0.
  void StartWatcher();

  CMyHtmlView* pageView = nullptr;  // owned
  const ui::WindowHandle frameWnd;
  const std::wstring gameUrl;
};
