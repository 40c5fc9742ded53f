// The window object's message path, shared by both editions.
#include "ui/wnd.h"

#include "ui/wnd_native.h"

namespace ui {

// Runs a message through the message map first and default processing second, keeping the message
// in hand in native_->current so that Default can reach it from inside a handler.
CWnd::CWnd() : native_(std::make_unique<WndNative>()) {}

std::intptr_t CWnd::WindowProc(Message& m) {
  // A handler may send this window another message, so the outer one is put back afterwards.
  Message* outer = native_->current;
  native_->current = &m;
  if (!OnWndMsg(m)) m.result = DefaultProc(m);
  native_->current = outer;
  return m.result;
}

std::intptr_t CWnd::Default() {
  Message* m = native_->current;
  return m ? DefaultProc(*m) : 0;
}

bool CWnd::PreTranslateMessage(QueuedMessage&) { return false; }

bool CWnd::SubclassWindow(WindowHandle control, CWnd* owner, int controlId) {
  if (!control || handle_) return false;
  owner_ = owner;
  controlId_ = controlId;
  handle_ = control;
  AdoptControlDefaults(control);
  PreSubclassWindow();
  Attach(control);
  return true;
}

}  // namespace ui
