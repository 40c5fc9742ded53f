// Dialogs: what both editions share (binding, start-up, the dialog's own commands, reflection).
#include "ui/dialog.h"

#include "ui/win_app.h"

namespace ui {

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (!dx || !dx->dialog || control.GetSafeHwnd()) return;
  control.SubclassWindow(dx->dialog->GetDlgItem(id), dx->dialog, id);
}

CDialog::CDialog(unsigned templateId, CWnd* parent) : templateId_(templateId), parent_(parent) {}

CDialog::~CDialog() { DestroyWindow(); }

int CDialog::DoModal() {
  ended_ = false;
  result_ = -1;
  if (!CreateNative(true)) return -1;
  RunModalLoop();
  DestroyWindow();
  return result_;
}

bool CDialog::Create(unsigned templateId, CWnd* parent) {
  templateId_ = templateId;
  parent_ = parent;
  ended_ = false;
  return CreateNative(false);
}

bool CDialog::OnInitDialog() {
  CDataExchange dx{this};
  DoDataExchange(&dx);
  return true;
}

bool CDialog::HandleInitDialog() {
  CRect before = GetWindowRect();
  bool focus = OnInitDialog();
  CRect after = GetWindowRect();
  // A modal dialog that its initialisation neither moved nor showed is centred on its owner.
  if (modal_ && after.left == before.left && after.top == before.top && !IsWindowVisible()) CenterWindow(owner_);
  return focus;
}

bool CDialog::IsEnterOrEscape(const QueuedMessage& msg) {
  return msg.message == kWmKeyDown && (msg.wParam == kVkReturn || msg.wParam == kVkEscape);
}

bool CDialog::OnWndMsg(Message& m) {
  switch (m.message) {
    case kWmCommand: {
      unsigned id = LoWord(static_cast<unsigned long>(m.wParam));
      unsigned code = HiWord(static_cast<unsigned long>(m.wParam));
      if (code != kBnClicked) return false;
      if (id == kIdOk) OnOK();
      else if (id == kIdCancel) OnCancel();
      else return false;
      return true;
    }
    case kWmCtlColorBtn:
    case kWmDrawItem: {
      // Owner-drawn children answer for themselves; a colour request they leave without a
      // brush gets the default one.
      bool draw = m.message == kWmDrawItem;
      CWnd* child = draw ? DrawItemTarget(m.lParam) : CWnd::FromHandle(reinterpret_cast<WindowHandle>(m.lParam));
      if (!child) return false;
      Message reflected{draw ? kWmReflectDrawItem : kWmReflectCtlColor, m.wParam, m.lParam, 0};
      child->WindowProc(reflected);
      if (!draw && !reflected.result) return false;
      m.result = draw ? 1 : reflected.result;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace ui
