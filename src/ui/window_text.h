// The window's title: what the task bar shows for a top-level window.
#pragma once

#include <string>

#include "ui/wnd.h"

namespace ui {

void SetWindowTitle(CWnd& wnd, const std::wstring& text);

}  // namespace ui
