// The window's title: what the task bar shows for a top-level window.
#pragma once

#include <string>

#include "ui/wnd.h"

namespace ui {

void SetWindowText(CWnd& wnd, const std::wstring& text);

}  // namespace ui
