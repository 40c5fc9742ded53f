// The question box: controls, placement, dragging and the close glyph, shared by both editions.
#include "skin/custom_message_box.h"

#include "skin/png_resource.h"

// Routes the messages of a picture-drawn dialog, places its controls and hands background erasing
// to Paint. OnInitDialog settles the window's size and styles before it measures the client area,
// since the button positions derive from that. SetTitleAndText only stores the strings; Paint
// reads them at each erase request.
BEGIN_MESSAGE_MAP(CCustomMessageBox, ui::CDialog)
  ON_MESSAGE(ui::kWmEraseBkgnd, OnEraseBkgnd)
  ON_MESSAGE(ui::kWmNcHitTest, OnNcHitTest)
  ON_BN_CLICKED(kCloseId, OnCloseButton)
END_MESSAGE_MAP()

CCustomMessageBox::CCustomMessageBox() : ui::CDialog(kTemplateId) { dialogOfOwner = true; }

void CCustomMessageBox::SetTitleAndText(const std::wstring& newTitle, const std::wstring& newMessage) {
  title = newTitle;
  message = newMessage;
}

void CCustomMessageBox::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Control(dx, static_cast<int>(ui::kIdOk), okButton);
  ui::DDX_Control(dx, static_cast<int>(ui::kIdCancel), cancelButton);
  ui::DDX_Control(dx, static_cast<int>(kCloseId), closeButton);
}

bool CCustomMessageBox::OnInitDialog() {
  ui::CDialog::OnInitDialog();
  SetWindowPos(0, 0, 253, 106, ui::kSwpNoZOrder | ui::kSwpNoMove);
  ModifyStyle(0, ui::kWsSysMenu | ui::kWsMinimizeBox);
  ModifyStyle(ui::kWsCaption, 0);
  ui::CRect client = GetClientRect();
  const int w = client.Width(), h = client.Height();
  // The close glyph reaches 3 pixels past the right edge and is cut there.
  closeButton.SetWindowPos(w - 25, 10, 28, 26, ui::kSwpNoZOrder);
  closeButton.SetPictures(316, 316, 316);
  // Both lower buttons are placed from the bottom edge: with a client height of 106 they span 61
  // to 95.
  okButton.SetWindowPos(45, h - 45, 82, 34, ui::kSwpNoZOrder);
  okButton.SetPictures(314, 313, 313);
  cancelButton.SetWindowPos(137, h - 45, 82, 34, ui::kSwpNoZOrder);
  cancelButton.SetPictures(312, 311, 311);
  background = LoadPngResource(304);
  return true;
}

bool CCustomMessageBox::OnEraseBkgnd(ui::Message& m) {
  Paint(reinterpret_cast<void*>(m.wParam));
  // A nonzero result says the background is already erased.
  m.result = 1;
  return true;
}

// Dragged by any point of its background.
bool CCustomMessageBox::OnNcHitTest(ui::Message& m) {
  std::intptr_t hit = Default();
  // Only client hits become caption hits; other results pass through unchanged.
  m.result = hit == ui::kHtClient ? ui::kHtCaption : hit;
  return true;
}

// The close glyph ends the box the same way as Cancel.
void CCustomMessageBox::OnCloseButton() { OnCancel(); }
