// The launcher's main window: the skinned frame around the game page, with its caption band, nine
// caption buttons and its layouts (maximised, restored, fullscreen, minimised, hidden).
#pragma once

#include <memory>
#include <string>

#include "skin/picture.h"
#include "skin/touch_button.h"
#include "mainwnd/tray_icon.h"
#include "ui/menu.h"
#include "ui/dialog.h"
#include "ui/window_state.h"

class CMenbanDlg;
class CMyHtmlView;
class CRazudiLogin;

class CRazudi_KtDlg : public ui::CDialog {
 public:
  static constexpr unsigned kTemplateId = 101;
  static constexpr unsigned kRefitTimer = 102;
  static constexpr int kBandHeight = 30;
  static constexpr int kRestoredWidth = 1000;
  static constexpr int kRestoredHeight = 700;
  static constexpr int kPageViewId = 10000;

  // The caption buttons by control id.
  enum ButtonId : int {
    kCloseButton = 1001,
    kRestoreButton = 1002,
    kMinimizeButton = 1003,
    kFullScreenButton = 1004,
    kBossKeyButton = 1005,
    kServerButton = 1007,
    kMaximizeButton = 1008,
    kRefreshButton = 1021,
    kClearCacheButton = 1030,
  };
  static constexpr int kButtonCount = 9;

  CRazudi_KtDlg();
  ~CRazudi_KtDlg() override;

  // Layout operations, also used by the tray, hotkey and game host handlers.
  void FitToWorkArea();
  void LayoutButtons();
  int ButtonsLeft() const;  // where the leftmost caption button starts, in client coordinates
  void ShowCaptionButtons(bool show);
  void MaximizeWindow();
  void RestoreWindow();
  void EnterFullScreen(bool fromButton);
  void LeaveFullScreen(bool fromCommand);
  // "是否退出…？": OK ends the dialog with 0; anything else changes nothing. One question at a
  // time: asked again while it is open, it does nothing.
  void ConfirmClose();
  bool closeQuestionOpen = false;

  // The key filter: Enter and Escape go to the focused window and never end the dialog.
  bool PreTranslateMessage(ui::QueuedMessage& msg) override;

  CTouchButton& Button(int id);

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnInitDialog() override;
  // The dialog never ends through Enter or command 2.
  void OnOK() override {}
  void OnCancel() override;

  bool OnPaint(ui::Message& m);
  bool OnEraseBkgnd(ui::Message& m);
  bool OnLButtonDblClk(ui::Message& m);
  bool OnLButtonDown(ui::Message& m);
  bool OnSysCommand(ui::Message& m);
  bool OnTimer(ui::Message& m);
  bool OnSize(ui::Message& m);
  bool OnActivate(ui::Message& m);
  void OnCloseButton() { ConfirmClose(); }
  void OnMaximizeButton() { MaximizeWindow(); }
  void OnRestoreButton() { RestoreWindow(); }
  void OnMinimizeButton();
  void OnFullScreenButton() { EnterFullScreen(true); }
  void OnBossKeyButton() { HideForBossKey(); }
  DECLARE_MESSAGE_MAP()

 private:
  // What the window does with the login window and the page view (login_and_page.cpp): the login
  // run modally (its game address, empty when it gave none; the object stays until the start is
  // over, DestroyLogin); the page view made as a child at id 10000 and sent to `gameUrl`; placing it, always
  // without repainting; deleting it.
  std::wstring RunLogin();
  void DestroyLogin();
  void CreatePageView();
  void PlacePageView(bool wholeClient);
  void DestroyPageView();
  CRazudiLogin* login = nullptr;  // owned

  void SetupButtons();
  // Exactly one of maximise and restore is shown outside fullscreen.
  void ShowMaximizeOrRestore(bool maximizedLayout);
  // The client rectangle's top 30 pixels.
  ui::CRect BandRect() const;
  // The three band pictures across the band, into the paint context.
  void PaintCaptionBand(void* dc);
  void ShowRestoredLayout();
  void ShowFullScreenLayout();

 public:
  // Fields, read by the later handlers of this window.
  CTouchButton buttons[kButtonCount];  // in the order of kButtonOrder (caption_buttons.cpp)
  bool fullScreen = false;
  bool maximized = false;
  std::unique_ptr<CMenbanDlg> overlay;
  CMyHtmlView* pageView = nullptr;  // owned
  ui::WindowHandle gameHostWindow = nullptr;
  std::wstring gameUrl;
  skin::ImagePtr bandLeft;
  skin::ImagePtr bandMiddle;
  skin::ImagePtr bandRight;
  bool minimized = false;

  // Cache cleaning (cache_cleaning.cpp): button 1030 and the tray's command start it; command
  // 10002 from the worker takes the overlay away.
  static constexpr unsigned kCacheCleaningDone = 10002;
  void StartCacheCleaning();
  static unsigned CacheCleaningThread(void* param);
  void OnCacheCleaningDone();

  // Tray icon, tray menu, accelerator table and global hotkeys (tray_handlers.cpp, hotkeys.cpp).
  static constexpr int kRefreshHotkey = 1;
  static constexpr int kBossHotkey = 2;
  static constexpr int kFullScreenHotkey = 3;
  static constexpr unsigned kTrayMenu = 151;
  CTrayIcon trayIcon;
  bool trayMenuOpen = false;  // the tray menu runs a loop of its own: one menu at a time
  ui::AcceleratorHandle accelerators = nullptr;
  bool bossHotkeyRegistered = false;
  void RegisterHotkeys();
  bool CanBringBackHidden() const;
  void HideForBossKey();
  void ShowAgain();
  // Once the hotkeys settled, a short notice on the band when none reaches the window from other
  // programs: once for each set of hotkey settings (hotkey_notice.cpp).
  void NoticeUnreachableHotkeys(const std::string& hotkeySettings);
  void ShowHotkeyNotice(const std::wstring& text);
  void PaintHotkeyNotice(void* dc, int bandWidth);
  std::wstring hotkeyNotice;  // shown on the band while not empty

 protected:
  bool OnTrayNotify(ui::Message& m);
  bool OnTrayCommand(ui::Message& m);
  bool OnHotKey(ui::Message& m);

 private:
  void ShowTrayMenu();
  void OnBossHotkey();
  // Refresh, server reselection and the frame side of the game host (game_host_frame.cpp).
 public:
  // Button 1021: the page view, then the game host; the hotkey asks the game host first.
  void RefreshPage(bool fromHotkey);
  // Button 1007: after "选服" is answered with OK, a new launcher process and the end of this one.
  void ReselectServer();
  // The game host, when one has announced itself, is told to cover the client area below the
  // band or the whole of it.
  void TellGameHostLayout(bool wholeClient);
  // WM_CLOSE to the game host, answered, then 50 ms; nothing without a host.
  void CloseGameHost();

 protected:
  bool OnGameHostReady(ui::Message& m);
  void OnRefreshButton() { RefreshPage(false); }
  void OnServerButton() { ReselectServer(); }

  // The page's own fullscreen (page_fullscreen.cpp) is the window's full-screen layout; started
  // by the page, its end brings back the restored layout when the window had it before.
 public:
  bool pageFullScreen = false;
  bool restoredBeforePage = false;

 protected:
  bool OnPageFullScreen(ui::Message& m);

 private:
  void LeavePageFullScreen();
};
