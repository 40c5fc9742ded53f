// The question box: title, message, OK, Cancel and a close glyph, drawn from pictures.
#pragma once

#include <string>

#include "skin/picture.h"
#include "skin/touch_button.h"
#include "ui/dialog.h"

class CCustomMessageBox : public ui::CDialog {
 public:
  static constexpr unsigned kTemplateId = 164;
  static constexpr unsigned kCloseId = 1001;

  CCustomMessageBox();
  void SetTitleAndText(const std::wstring& title, const std::wstring& message);

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnInitDialog() override;
  bool OnEraseBkgnd(ui::Message& m);
  bool OnNcHitTest(ui::Message& m);
  void OnCloseButton();
  DECLARE_MESSAGE_MAP()

  CTouchButton okButton;
  CTouchButton cancelButton;
  CTouchButton closeButton;

 private:
  // Background, title and message into the window's context (wParam of the erase request).
  void Paint(void* dc);

  skin::ImagePtr background;
  std::wstring title = L"温馨提示";
  std::wstring message;
};
