// The private window messages between a game host window and the frame window it sits in, and
// sending them to a window of another process.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "ui/messages.h"
#include "ui/wnd.h"

// Host to frame, once: wParam = the host window (Linux: the id of its XEmbed plug).
constexpr unsigned WM_GAMEHOST_READY = ui::kWmUser + 2001;
// Frame to host, posted: reload the game page.
constexpr unsigned WM_GAMEHOST_REFRESH = ui::kWmUser + 2002;
// Frame to host: wParam 0 keeps the frame's top 30 pixels free, any other value covers its whole
// client area; the host shows itself when hidden.
constexpr unsigned WM_GAMEHOST_LAYOUT = ui::kWmUser + 2003;

namespace gamehost {

// Sends `message` to a window of any process and waits until it has been handled; its answer, 0
// when the window is gone. Linux: an X ClientMessage with `from`'s window as the sender, answered
// by a reply event; a receiver that does not answer within two seconds counts as gone.
std::intptr_t SendToWindow(ui::CWnd& from, ui::WindowHandle to, unsigned message, std::uintptr_t wParam,
                           std::intptr_t lParam);
// Queues `message` for a window of any process; false when it cannot.
bool PostToWindow(ui::CWnd& from, ui::WindowHandle to, unsigned message, std::uintptr_t wParam,
                  std::intptr_t lParam);

// Linux: the messages of other processes for `wnd` whose numbers are in `served` reach its message
// map, those sent answered once handled; every other number is dropped unanswered, as any X
// client can send these events. With `peer` set only messages whose sender field names that
// window are taken (X does not say who sent an event: this sorts, it does not authenticate).
// Windows: the system delivers them already.
void ReceiveWindowMessages(ui::CWnd& wnd, ui::WindowHandle peer, std::initializer_list<unsigned> served);

// `wnd`'s handle as other processes name it (Linux: the X window id of its top-level window).
ui::WindowHandle HandleForOthers(ui::CWnd& wnd);

// True when `handle` names an existing window that can hold another: not the desktop (root)
// window. Callable from any thread.
bool IsUsableFrame(ui::WindowHandle handle);

// True while `handle` names an existing window. Callable from any thread.
bool WindowExists(ui::WindowHandle handle);

}  // namespace gamehost
