// The keyboard's state at this moment, independent of the message being handled.
#pragma once

namespace ui {

// Whether a Ctrl key is held down now.
bool IsControlKeyDown();

}  // namespace ui
