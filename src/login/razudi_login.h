// The login window: the layered login picture the player drags around, with the login popup
// glued on top of it; it ends when the popup captures a game address.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "login/login_install_tasks.h"
#include "skin/picture.h"
#include "ui/dialog.h"
#include "update/update_progress.h"

class CLoginPopupDlg;

class CRazudiLogin : public ui::CDialog {
 public:
  static constexpr unsigned kTemplateId = 103;

  CRazudiLogin();
  ~CRazudiLogin() override;

  std::wstring GetGameUrl() const { return gameUrl; }
  void SetGameUrl(const std::wstring& url) { gameUrl = url; }

  // "是否退出…？": OK ends the process with exit code 0; anything else changes nothing.
  void ConfirmExit();

  // Shows how far the update run has got on the picture, under the title: a line of text and a
  // thin bar. A progress of stage kNone shows the picture alone again.
  void ShowUpdateProgress(const UpdateProgress& progress);
  // Starts the update run now, as the login page's first document does; once per window.
  void StartUpdateRun();
  // Waits until this start's install tasks are over.
  void FinishInstallTasks() { installTasks.Finish(); }
  // The window manager gave the window `width` x `height`: where that is less than the picture
  // (sway keeps floating windows within the screen), the window shows the part with the form.
  void FitRoom(int width, int height);

 protected:
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  bool OnSysCommand(ui::Message& m);
  bool OnNcHitTest(ui::Message& m);
  bool OnWindowPosChanged(ui::Message& m);
  DECLARE_MESSAGE_MAP()

 private:
  // The picture with the version label, pushed as the window's whole look at its top-left corner.
  void DrawLayeredPicture();
  // The picture with the version label and the update's progress, as the window's pixels at
  // `scale` device pixels per pixel.
  std::vector<std::uint32_t> ComposeLook(int scale) const;
  // Makes the popup: Windows, an owned window of its own placed on the picture; Linux, a part of
  // this window at `at` of the picture, since a compositor may place a window of its own anywhere.
  void CreatePopup(ui::CPoint at);
  // Centres the window on the work area, keeping its form on a screen smaller than it.
  void PlaceOnScreen();
  // Linux: a window manager that puts a window larger than the screen at the screen's corner when
  // it first shows it gets the window moved back to `at` then; Windows keeps the place asked for.
  void KeepPlaceWhenShown(ui::CPoint at);
  // Linux: tells the window manager that the window has one size (as Windows knows from its
  // style), so that a tiling one (sway, i3) floats it instead of cutting it to a tile; the room
  // it gets anyway reaches FitRoom. Windows keeps the size asked for: nothing to do.
  void KeepSizeFixed();
  // Glues the popup to its place on the picture and shows it.
  void PlacePopup();
  // Windows: when the window has just been shown, the popup is shown again so that it is stacked
  // above it on window systems that stack by the order of showing (Wine).
  void RestackPopup(const ui::Message& windowPosChanged);

  std::wstring gameUrl;
  skin::ImagePtr loginPicture;
  std::unique_ptr<CLoginPopupDlg> popup;
  std::wstring versionText;  // the version label, read from the running image
  UpdateProgress updateProgress;
  int pictureWidth = 0;
  int roomHeight = 0;  // what the window manager gave the window, once known (Linux)
  bool placedOnScreen = false;  // the popup follows the window from then on
  LoginInstallTasks installTasks;
  int pictureHeight = 0;
};
