// Where the main window holds a game host window. Windows: the host makes itself a child of the
// main window and places itself, so there is nothing to do. Linux: the host is an XEmbed plug
// that the main window adopts into a socket of its own; the socket's place is the host's place.
#pragma once

#include "ui/rect.h"
#include "ui/wnd.h"

// Takes in the announced host window at `place` (client coordinates) when it exists.
void AdoptGameHost(ui::CWnd& frame, ui::WindowHandle host, const ui::CRect& place);

// Moves the adopted host to `place`, before the host is told of its new layout.
void PlaceGameHost(ui::CWnd& frame, const ui::CRect& place);
