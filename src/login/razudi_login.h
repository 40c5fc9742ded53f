// The login window: the layered login picture the player drags around, with the login popup
// glued on top of it; it ends when the popup captures a game address.
#pragma once

#include <memory>
#include <string>

#include "skin/picture.h"
#include "ui/dialog.h"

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

 protected:
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  std::wstring gameUrl;
  skin::ImagePtr loginPicture;
  std::unique_ptr<CLoginPopupDlg> popup;
  int pictureWidth = 0;
  int pictureHeight = 0;
};
