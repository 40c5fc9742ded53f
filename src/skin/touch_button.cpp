// The image button: pointer tracking, hover, tooltip and click filtering, shared by both editions.
#include "skin/touch_button.h"

// Keeps the button's pointer state and decides which of its three looks is current. The first
// mouse move asks for tracking, the hover message turns the hover look on, and the leave message
// clears both flags so that the next entry starts again. A colour request composes the looks once,
// when all three pictures are there, so SetPictures has to come before it. Paints after that only
// choose among the finished looks.
BEGIN_MESSAGE_MAP(CTouchButton, ui::CButton)
  ON_MESSAGE(ui::kWmEraseBkgnd, OnEraseBkgnd)
  ON_MESSAGE(ui::kWmReflectCtlColor, OnCtlColor)
  ON_MESSAGE(ui::kWmMouseMove, OnMouseMove)
  ON_MESSAGE(ui::kWmMouseLeave, OnMouseLeave)
  ON_MESSAGE(ui::kWmMouseHover, OnMouseHover)
  ON_MESSAGE(ui::kWmSetCursor, OnSetCursor)
END_MESSAGE_MAP()

CTouchButton::CTouchButton() = default;

CTouchButton::~CTouchButton() {
  tooltip.reset();
  Release(backgroundDC);
  Release(normalDC);
  Release(hoverDC);
  Release(pressedDC);
}

// A failed normal or pressed picture does not show in the result. OnCtlColor needs all three
// bitmaps, so while one is missing no look is composed and DrawItem paints nothing.
bool CTouchButton::SetPictures(unsigned normal, unsigned hover, unsigned pressed) {
  normalPicture = std::make_unique<CGdiPlusBitmapResource>();
  hoverPicture = std::make_unique<CGdiPlusBitmapResource>();
  pressedPicture = std::make_unique<CGdiPlusBitmapResource>();
  bool loaded = hoverPicture->Load(hover);
  normalPicture->Load(normal);
  pressedPicture->Load(pressed);
  return loaded;
}

CTouchButton::MemoryContext* CTouchButton::ChooseLook(unsigned state) {
  // Pressed wins over hover: with kOdsSelected set the result is pressedDC even while hovering is
  // true.
  currentDC = (state & ui::kOdsSelected) ? &pressedDC : hovering ? &hoverDC : &normalDC;
  return currentDC;
}

void CTouchButton::SetTooltipText(const std::wstring& text, bool activate) {
  // OnMouseHover passes tooltipText, which is empty until a text is set; then no tooltip is made.
  if (text.empty()) return;
  if (!tooltip) {
    tooltip = std::make_unique<ui::CToolTipCtrl>();
    tooltip->Create(*this);
    tooltip->Activate(true);
  }
  tooltipText = text;
  if (tooltip->GetToolCount() == 0) tooltip->AddTool(*this, text, GetClientRect(), 1);
  tooltip->UpdateTipText(text, *this, 1);
  tooltip->SetAutomaticDelay(2000);
  tooltip->Activate(activate);
}

void CTouchButton::PreSubclassWindow() {
  ModifyStyle(0, ui::kBsOwnerDraw, ui::kSwpFrameChanged);
}

bool CTouchButton::PreTranslateMessage(ui::QueuedMessage& msg) {
  // A quick second click is a click, not a double click.
  if (msg.window == GetSafeHwnd() && msg.message == ui::kWmLButtonDblClk) msg.message = ui::kWmLButtonDown;
  if (tooltip) tooltip->RelayEvent(msg);
  return ui::CButton::PreTranslateMessage(msg);
}

bool CTouchButton::OnEraseBkgnd(ui::Message& m) {
  m.result = 1;
  return true;
}

// The colour request comes before each owner-drawn paint: the first one after all three
// pictures are there composes the looks. No brush is given.
bool CTouchButton::OnCtlColor(ui::Message& m) {
  if (composed || !normalPicture || !hoverPicture || !pressedPicture) return false;
  if (!normalPicture->bitmap || !hoverPicture->bitmap || !pressedPicture->bitmap) return false;
  Compose(reinterpret_cast<void*>(m.wParam));
  return false;
}

bool CTouchButton::OnMouseMove(ui::Message&) {
  // The flag stops further moves from asking again; if the request fails, the next move retries.
  if (!trackingMouse) trackingMouse = TrackMouseEvent(ui::kTmeHover | ui::kTmeLeave, 1);
  return false;  // default processing as well
}

bool CTouchButton::OnMouseHover(ui::Message& m) {
  hovering = true;
  Invalidate(true);
  // Starting afresh makes SetTooltipText add the tool again with the present client rectangle.
  tooltip.reset();
  SetTooltipText(tooltipText, true);
  if (tooltip) tooltip->Update();
  m.result = 0;
  return true;
}

bool CTouchButton::OnMouseLeave(ui::Message& m) {
  trackingMouse = false;
  hovering = false;
  Invalidate(true);
  m.result = 0;
  return true;
}

bool CTouchButton::OnSetCursor(ui::Message& m) {
  SetHandCursor();
  m.result = 1;
  return true;
}
