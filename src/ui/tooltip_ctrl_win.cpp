// Tooltips on Windows: the common controls' tooltip window.
#include "ui/tooltip_ctrl.h"

#include <windows.h>
#include <commctrl.h>

namespace ui {

// Passes each call on to the system's tooltip control, which keeps the tools, texts and delays
// itself; the State holds only its window handle. Create makes that window and has to succeed
// before the other calls can have an effect. Mouse messages must then be relayed, since the
// control times the tip from them.
struct CToolTipCtrl::State {
  HWND window = nullptr;
};

CToolTipCtrl::CToolTipCtrl() : state_(std::make_unique<State>()) {}

CToolTipCtrl::~CToolTipCtrl() {
  if (state_->window) DestroyWindow(state_->window);
}

bool CToolTipCtrl::Create(CWnd& parent) {
  state_->window = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, static_cast<HWND>(parent.GetSafeHwnd()),
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
  return state_->window != nullptr;
}

void CToolTipCtrl::Activate(bool active) { SendMessageW(state_->window, TTM_ACTIVATE, active, 0); }

int CToolTipCtrl::GetToolCount() const {
  return static_cast<int>(SendMessageW(state_->window, TTM_GETTOOLCOUNT, 0, 0));
}

bool CToolTipCtrl::AddTool(CWnd& tool, const std::wstring& text, const CRect& rect, unsigned id) {
  TTTOOLINFOW info{};
  info.cbSize = sizeof(info);
  // The window and the id together identify the tool, so UpdateTipText must be given the same pair
  // to find it.
  info.hwnd = static_cast<HWND>(tool.GetSafeHwnd());
  info.uId = id;
  info.rect = RECT{rect.left, rect.top, rect.right, rect.bottom};
  info.hinst = GetModuleHandleW(nullptr);
  // The structure's text field is not const, though adding a tool only reads the string.
  info.lpszText = const_cast<wchar_t*>(text.c_str());
  return SendMessageW(state_->window, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)) != 0;
}

void CToolTipCtrl::UpdateTipText(const std::wstring& text, CWnd& tool, unsigned id) {
  TTTOOLINFOW info{};
  info.cbSize = sizeof(info);
  info.hwnd = static_cast<HWND>(tool.GetSafeHwnd());
  info.uId = id;
  info.hinst = GetModuleHandleW(nullptr);
  info.lpszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(state_->window, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::SetAutomaticDelay(unsigned ms) {
  // The automatic setting derives the other delays from this one: 500 gives 500 ms before showing
  // and 5000 ms on screen.
  SendMessageW(state_->window, TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(ms));
}

void CToolTipCtrl::RelayEvent(const QueuedMessage& msg) {
  // The control takes a full MSG, so the pointer place and message time are filled in here from
  // the system.
  MSG m{static_cast<HWND>(msg.window), msg.message, msg.wParam, msg.lParam, 0, {0, 0}};
  GetCursorPos(&m.pt);
  m.time = static_cast<DWORD>(GetMessageTime());
  SendMessageW(state_->window, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

void CToolTipCtrl::Update() { SendMessageW(state_->window, TTM_UPDATE, 0, 0); }

WindowHandle CToolTipCtrl::GetSafeHwnd() const { return state_->window; }

bool CToolTipCtrl::IsShowing() const { return state_->window && IsWindowVisible(state_->window); }

}  // namespace ui
