// The login popup: the shaped, slightly translucent panel that shows the web login form on top of
// the login picture, with a minimise and a close button.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "login/login_update_run.h"
#include "login/remembered_login.h"
#include "skin/touch_button.h"
#include "ui/dialog.h"

class CRazudiLogin;
class WebFormLogin;

class CLoginPopupDlg : public ui::CDialog {
 public:
  static constexpr unsigned kTemplateId = 1015;
  static constexpr int kMinimizeId = 1016;
  static constexpr int kCloseId = 1027;

  explicit CLoginPopupDlg(ui::CWnd* parent);
  ~CLoginPopupDlg() override;

  // Enter to the page; Tab and Ctrl+A/C/V/X to the page's own accelerators; Space and Escape
  // dropped; everything else the dialog's way.
  bool PreTranslateMessage(ui::QueuedMessage& msg) override;

  const RememberedLogin& Remembered() const { return remembered; }

  // The update run has started and not yet returned.
  bool UpdateRunning() const { return updateRun.Running(); }
  // Starts the update run, once: the first loaded document asks for it. The form shows once the
  // run has returned.
  void StartUpdateRun();
  // Only the popup's first `rows` rows are in sight (the login window got less room than its
  // picture): the page keeps within them, where it scrolls, instead of running out of sight.
  void KeepPageWithin(int rows);

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnMinimize();
  void OnClose();
  void OnNavigationNotice();
  void OnUpdateRunReturned();
  bool OnTimer(ui::Message& m);
  bool OnSysCommand(ui::Message& m);
  bool OnCtlColor(ui::Message& m);
  DECLARE_MESSAGE_MAP()

 private:
  // Bitmap 318 as the background brush (HBRUSH on Windows, cairo_pattern_t on Linux).
  void MakeBackgroundBrush();
  void FreeBackgroundBrush();
  // What the background shows, for shaping by the key colour where the platform needs it
  // (Linux); empty where the platform reads the drawn pixels itself (Windows).
  static std::vector<std::uint32_t> BackgroundLook(int& width, int& height);

  CRazudiLogin* loginWindow = nullptr;
  CTouchButton minimizeButton;
  CTouchButton closeButton;
  void* backgroundBrush = nullptr;
  void* backgroundBitmap = nullptr;  // Windows: the bitmap the brush is made of
  std::unique_ptr<WebFormLogin> webForm;
  RememberedLogin remembered;
  // A navigation to the game address that comes during the run is taken up once it has returned.
  LoginUpdateRun updateRun;
  bool updateRunStarted = false;
  bool navigationWaiting = false;
};
