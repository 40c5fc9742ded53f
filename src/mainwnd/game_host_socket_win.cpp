// Windows: the game host window is a child of the main window and places itself.
#include "mainwnd/game_host_socket.h"

void AdoptGameHost(ui::CWnd&, ui::WindowHandle, const ui::CRect&) {}

void PlaceGameHost(ui::CWnd&, const ui::CRect&) {}
