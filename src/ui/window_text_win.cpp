// The window's title on Windows.
#include "ui/window_text.h"

#include <windows.h>

namespace ui {

void SetWindowTitle(CWnd& wnd, const std::wstring& text) {
  SetWindowTextW(static_cast<HWND>(wnd.GetSafeHwnd()), text.c_str());
}

}  // namespace ui
