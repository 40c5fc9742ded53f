// A worker thread's synchronous message to a window of the user-interface thread: the worker
// waits until the window's thread has handled it.
#pragma once

#include <cstdint>

#include "ui/wnd.h"

namespace ui {

// The handler's answer; 0 when the window no longer exists.
std::intptr_t SendFromWorker(WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace ui
