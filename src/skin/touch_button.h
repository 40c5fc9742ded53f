// The image button of the skinned windows: three pictures over the parent's background.
#pragma once

#include <memory>
#include <string>

#include "skin/gdiplus_bitmap_resource.h"
#include "ui/button.h"
#include "ui/message_map.h"
#include "ui/tooltip_ctrl.h"

class CTouchButton : public ui::CButton {
 public:
  CTouchButton();
  ~CTouchButton() override;

  // Loads the three pictures (hover first); whether the hover picture loaded.
  bool SetPictures(unsigned normal, unsigned hover, unsigned pressed);
  void SetTooltipText(const std::wstring& text, bool activate);
  bool IsTooltipShowing() const { return tooltip && tooltip->IsShowing(); }

  void DrawItem(const ui::DrawItemInfo& item) override;
  bool PreTranslateMessage(ui::QueuedMessage& msg) override;

  // An off-screen picture of the button's size (HDC + HBITMAP on Windows, a cairo surface on Linux).
  struct MemoryContext {
    void* context = nullptr;
    void* bitmap = nullptr;
    void* previous = nullptr;
  };

 protected:
  void PreSubclassWindow() override;
  bool OnEraseBkgnd(ui::Message& m);
  bool OnCtlColor(ui::Message& m);
  bool OnMouseMove(ui::Message& m);
  bool OnMouseLeave(ui::Message& m);
  bool OnMouseHover(ui::Message& m);
  bool OnSetCursor(ui::Message& m);
  DECLARE_MESSAGE_MAP()

 private:
  // Makes the three looks over the captured background, drawing through `request`.
  void Compose(void* request);
  static void Release(MemoryContext& dc);
  // The look for an owner-draw state: pressed, hover or normal; it becomes the current one.
  MemoryContext* ChooseLook(unsigned state);

  std::unique_ptr<CGdiPlusBitmapResource> normalPicture;
  std::unique_ptr<CGdiPlusBitmapResource> hoverPicture;
  std::unique_ptr<CGdiPlusBitmapResource> pressedPicture;
  std::wstring tooltipText;
  std::unique_ptr<ui::CToolTipCtrl> tooltip;
  bool trackingMouse = false;
  bool hovering = false;
  bool composed = false;
  MemoryContext backgroundDC;
  MemoryContext normalDC;
  MemoryContext hoverDC;
  MemoryContext pressedDC;
  MemoryContext* currentDC = nullptr;
};
