// Dialogs on Windows: templates from the resource script, our own modal loop with pre-translation.
#include "ui/dialog.h"

#include <windows.h>

#include "ui/win_app.h"

namespace ui {

namespace {

// Creates dialogs modeless from a template and, for modal ones, imitates modality by disabling the
// owner and pumping messages until EndDialog sets `ended_`. Each queued message is first offered
// to the target window and its parents, and is dispatched only if none of them consumes it.
// CreateNative must come before RunModalLoop, since it sets the owner that the loop disables.
HWND H(WindowHandle h) { return static_cast<HWND>(h); }

// Only the start-up goes through the dialog procedure; after it the window is subclassed and
// every message goes through the message map, with the dialog manager as default processing.
INT_PTR CALLBACK InitProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
  // Some messages arrive before WM_INITDIALOG, when no object is attached yet.
  if (message != WM_INITDIALOG) return FALSE;
  auto* dialog = reinterpret_cast<CDialog*>(lParam);
  dialog->Attach(hwnd);
  try {
    return dialog->HandleInitDialog() ? TRUE : FALSE;
  } catch (...) {
    // An exception must not unwind through the system's window-creation code that called this
    // procedure.
    return TRUE;
  }
}

}  // namespace

bool CWnd::WalkPreTranslateMessage(QueuedMessage& msg) {
  for (HWND w = H(msg.window); w; w = GetParent(w)) {
    CWnd* wnd = CWnd::FromHandle(w);
    if (wnd && wnd->PreTranslateMessage(msg)) return true;
    // For a window that is not a child, GetParent returns its owner; going on would offer a
    // dialog's keys to the window behind it.
    if (!(GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD)) break;
  }
  return false;
}

bool CDialog::CreateNative(bool modal) {
  modal_ = modal;
  owner_ = parent_ ? parent_ : (CWinAppEx::Current() ? CWinAppEx::Current()->GetMainWnd() : nullptr);
  if (owner_ == this) owner_ = nullptr;  // the main window itself has no owner
  HWND ownerWindow = owner_ ? H(owner_->GetSafeHwnd()) : nullptr;
  // WM_INITDIALOG is handled inside this call, so `modal_` and `owner_` must be set before it, and
  // the dialog may already have ended when it returns.
  HWND hwnd = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), ownerWindow,
                                 &InitProc, reinterpret_cast<LPARAM>(this));
  return hwnd != nullptr;
}

void CDialog::RunModalLoop() {
  HWND ownerWindow = owner_ ? H(owner_->GetSafeHwnd()) : nullptr;
  // An owner that was already disabled, by an outer dialog for instance, must stay so afterwards.
  bool disabledOwner = ownerWindow && IsWindowEnabled(ownerWindow);
  if (disabledOwner) EnableWindow(ownerWindow, FALSE);
  if (!ended_) ShowWindow(SW_SHOW);
  MSG msg{};
  while (!ended_) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // WM_QUIT is posted again with its exit code so that the outer message loop ends too.
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    QueuedMessage q{msg.hwnd, msg.message, msg.wParam, msg.lParam};
    if (WalkPreTranslateMessage(q)) continue;
    // Handlers get the message by reference, so their changes are copied back.
    msg.message = q.message;
    msg.wParam = q.wParam;
    msg.lParam = q.lParam;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  ShowWindow(SW_HIDE);
  if (disabledOwner) {
    EnableWindow(ownerWindow, TRUE);
    // Hiding the dialog while its owner is disabled can activate another program's window, so the
    // owner is activated explicitly.
    SetActiveWindow(ownerWindow);
  }
}

void CDialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  // The empty message wakes GetMessageW, which would otherwise keep waiting with `ended_` already
  // set.
  if (modal_) PostMessageW(H(handle_), WM_NULL, 0, 0);
  else ShowWindow(SW_HIDE);
}

bool CDialog::PreTranslateMessage(QueuedMessage& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  MSG m{H(msg.window), msg.message, msg.wParam, msg.lParam, 0, {0, 0}};
  // TRUE means the dialog manager has already dispatched the key, so the loop must not do it
  // again.
  return IsDialogMessageW(H(handle_), &m) != FALSE;
}

WindowHandle CDialog::GetDlgItem(int id) const { return ::GetDlgItem(H(handle_), id); }

CWnd* CDialog::DrawItemTarget(std::intptr_t lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  return item ? CWnd::FromHandle(item->hwndItem) : nullptr;
}

}  // namespace ui
