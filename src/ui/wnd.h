// The window object: a native window (HWND on Windows, GtkWidget on Linux) with a message map.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/message_map.h"
#include "ui/rect.h"

namespace ui {

using WindowHandle = void*;
struct WndNative;

// A message taken from the queue, before it is dispatched; PreTranslateMessage may change or eat it.
struct QueuedMessage {
  WindowHandle window = nullptr;
  unsigned message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

class CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  WindowHandle GetSafeHwnd() const { return handle_; }
  // Our object for a native window, or none when the window is not one of ours.
  static CWnd* FromHandle(WindowHandle handle);
  CWnd* GetOwner() const { return owner_; }
  int GetDlgCtrlID() const { return controlId_; }

  bool SetWindowPos(int x, int y, int cx, int cy, unsigned flags);
  void ShowWindow(int command);
  bool IsWindowVisible() const;
  CRect GetClientRect() const;
  CRect GetWindowRect() const;  // screen coordinates
  CPoint ScreenToClient(CPoint p) const;
  void CenterWindow(const CWnd* over);
  void Invalidate(bool erase = true);
  void InvalidateRect(const CRect& rect, bool erase = true);
  void UpdateWindow();
  void DestroyWindow();

  unsigned long GetStyle() const;
  unsigned long GetExStyle() const;
  void ModifyStyle(unsigned long remove, unsigned long add, unsigned swpFlags = 0);
  void ModifyStyleEx(unsigned long remove, unsigned long add, unsigned swpFlags = 0);
  // Constant opacity of a layered window (kWsExLayered), 0..255.
  void SetLayeredAlpha(unsigned char alpha);

  // kWmTimer with wParam = id every `ms` milliseconds until KillTimer.
  unsigned SetTimer(unsigned id, unsigned ms);
  bool KillTimer(unsigned id);
  // One kWmMouseLeave and/or kWmMouseHover (after `hoverMs` at rest) for the pointer over the window.
  bool TrackMouseEvent(unsigned flags, unsigned hoverMs);
  // The hand pointer over this window (for kWmSetCursor handlers).
  void SetHandCursor();

  // Sends a message through this window's message map and default processing.
  std::intptr_t Send(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  // Queues a message for the window's thread (callable from any thread); false when it cannot.
  bool Post(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  // Runs before a queued message for this window or one of its children is dispatched;
  // true when the message was dealt with and must not be dispatched.
  virtual bool PreTranslateMessage(QueuedMessage& msg);

  // Entry from the backend: the message map, then default processing.
  std::intptr_t WindowProc(Message& m);
  WndNative& Native() { return *native_; }

  // Attaches this object to an existing control (used when binding dialog controls by id).
  bool SubclassWindow(WindowHandle control, CWnd* owner, int controlId);
  // The control's class behaviour (set when the dialog made it) becomes the default processing.
  void AdoptControlDefaults(WindowHandle control);
  // Routes a native window's messages through this object (the backends, on creation).
  void Attach(WindowHandle handle);
  void Detach();
  // Offers a queued message to PreTranslateMessage of its window and the window's parents.
  static bool WalkPreTranslateMessage(QueuedMessage& msg);

 protected:
  virtual bool OnWndMsg(Message&) { return false; }
  virtual void PreSubclassWindow() {}
  // The default processing of the message being handled now; its answer.
  std::intptr_t Default();

  WindowHandle handle_ = nullptr;
  CWnd* owner_ = nullptr;
  int controlId_ = 0;

 private:
  std::intptr_t DefaultProc(Message& m);
  std::unique_ptr<WndNative> native_;
};

}  // namespace ui
