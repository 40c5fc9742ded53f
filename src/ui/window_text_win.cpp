// The window's title on Windows.
#include "ui/window_text.h"

#include <windows.h>

// <windows.h> names SetWindowTextW so; ours is the class library's own.
#undef SetWindowText

namespace ui {

void SetWindowText(CWnd& wnd, const std::wstring& text) {
  SetWindowTextW(static_cast<HWND>(wnd.GetSafeHwnd()), text.c_str());
}

}  // namespace ui
