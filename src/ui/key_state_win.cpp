// The keyboard's state on Windows: the asynchronous key state.
#include "ui/key_state.h"

#include <windows.h>

namespace ui {

bool IsControlKeyDown() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace ui
