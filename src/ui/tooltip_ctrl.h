// A tooltip for one tool window: shown after the pointer rests over the tool.
#pragma once

#include <memory>
#include <string>

#include "ui/wnd.h"

namespace ui {

class CToolTipCtrl {
 public:
  CToolTipCtrl();
  ~CToolTipCtrl();
  CToolTipCtrl(const CToolTipCtrl&) = delete;
  CToolTipCtrl& operator=(const CToolTipCtrl&) = delete;

  bool Create(CWnd& parent);
  void Activate(bool active);
  int GetToolCount() const;
  bool AddTool(CWnd& tool, const std::wstring& text, const CRect& rect, unsigned id);
  void UpdateTipText(const std::wstring& text, CWnd& tool, unsigned id);
  // The automatic delays: shown after `ms`, hidden after ten times that.
  void SetAutomaticDelay(unsigned ms);
  // Mouse messages aimed at the tool, so the tooltip knows where the pointer rests.
  void RelayEvent(const QueuedMessage& msg);
  void Update();
  WindowHandle GetSafeHwnd() const;
  // Whether the tip is on screen now.
  bool IsShowing() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ui
