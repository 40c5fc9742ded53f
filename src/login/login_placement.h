// Where the login window goes on the screen.
#pragma once

#include "ui/rect.h"

// The top-left corner of a window of `windowWidth` x `windowHeight` on the work area `work`:
// centred; a window larger than the area is moved, on each axis, just enough to bring its login
// form (`form`, in window coordinates) onto the area, and when the form itself is larger, its
// top-left part, where the player starts typing.
ui::CPoint LoginWindowPlace(const ui::CRect& work, int windowWidth, int windowHeight, const ui::CRect& form);
