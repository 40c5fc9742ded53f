// Dialogs built from numbered templates, run modally (DoModal) or modelessly (Create).
#pragma once

#include "ui/wnd.h"

namespace ui {

class CDialog;

// Control binding during DoDataExchange.
struct CDataExchange {
  CDialog* dialog = nullptr;
};

// Attaches `control` to the dialog's control `id`; a missing control is left unattached.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

class CDialog : public CWnd {
 public:
  // `parent` none: the application's main window becomes the owner.
  explicit CDialog(unsigned templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  // Shows the dialog with its owner disabled until EndDialog; its code, or -1 when the window
  // could not be made.
  int DoModal();
  // Makes the dialog as a modeless window (shown only when its template says WS_VISIBLE).
  bool Create(unsigned templateId, CWnd* parent = nullptr);
  // Linux edition: makes the dialog modeless inside `parent`'s window, at `at` of its client
  // area, instead of as a window of its own. No window manager or compositor can then place it
  // apart from its parent: it moves, minimises and stacks with it.
  bool CreateInside(unsigned templateId, CWnd& parent, CPoint at);
  // Whether the dialog lives inside its parent's window (its positions are the parent's client
  // coordinates then).
  bool IsInsideParent() const { return inside_; }
  void EndDialog(int result);
  unsigned TemplateId() const { return templateId_; }

  // Binds the controls (DoDataExchange); true lets the platform give the default focus.
  virtual bool OnInitDialog();
  virtual void OnOK() { EndDialog(static_cast<int>(kIdOk)); }
  virtual void OnCancel() { EndDialog(static_cast<int>(kIdCancel)); }
  // The dialog's keyboard: Enter runs OnOK, Escape OnCancel (after the windows' own filters).
  bool PreTranslateMessage(QueuedMessage& msg) override;

  // A key-down of Enter or Escape, for windows that must not close by the keyboard.
  static bool IsEnterOrEscape(const QueuedMessage& msg);

  // The native control `id` of this dialog, or none.
  WindowHandle GetDlgItem(int id) const;

  // Entry from the backend once the window exists: binding, OnInitDialog, centring.
  bool HandleInitDialog();

 protected:
  virtual void DoDataExchange(CDataExchange*) {}
  bool OnWndMsg(Message& m) override;
  // Linux: a top-level window of the dialog's own making to build it in (a GtkWindow such as a
  // plug); none for an ordinary dialog.
  virtual WindowHandle NewTopLevel() { return nullptr; }
  // A box or panel that only serves its owner (a question, a spinner over the window): window
  // managers treat it as the owner's dialog — floated over it, not tiled, not on the task bar.
  bool dialogOfOwner = false;

 private:
  bool CreateNative(bool modal);
  void RunModalLoop();
  // The owner-drawn child a kWmDrawItem's lParam names.
  static CWnd* DrawItemTarget(std::intptr_t lParam);

  unsigned templateId_;
  CWnd* parent_;
  bool modal_ = false;
  bool inside_ = false;
  CPoint insideAt_;
  bool ended_ = false;
  int result_ = -1;
};

}  // namespace ui
