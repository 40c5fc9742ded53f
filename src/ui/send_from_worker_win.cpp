// Windows: the system's own cross-thread send.
#include "ui/send_from_worker.h"

#include <windows.h>

namespace ui {

std::intptr_t SendFromWorker(WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  return SendMessageW(static_cast<HWND>(window), message, wParam, lParam);
}

}  // namespace ui
