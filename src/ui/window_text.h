// The text of a window: a top-level window's title.
#pragma once

#include <string>

#include "ui/wnd.h"

namespace ui {

void SetWindowTitle(CWnd& wnd, const std::wstring& text);

}  // namespace ui
