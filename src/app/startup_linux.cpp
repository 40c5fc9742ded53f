// Start-up on Linux: GTK, when a display is there (roles without windows run without one).
//
// The launcher prefers X11, through Xwayland in a Wayland session: the game host protocol names
// windows by X window ids and talks in X client messages, the main window takes a game host in
// through XEmbed, and a login form that is part of its window needs no placement by a compositor.
// Wayland itself is used only where no X server is offered. The game host is an XEmbed plug and
// runs on X11 alone: without an X display it ends quietly, as for a handle that names no window.
#include "app/startup.h"

#include <gtk/gtk.h>

#include "app/command_line.h"
#include "platform/app_icons_linux.h"
#include "platform/desktop_names_linux.h"
#include "platform/process.h"

namespace {
bool displayOpened = false;
}

// The windows' class is the one the desktop entries name, whatever the program file is called.
std::uintptr_t PlatformStartUp() {
  const bool gameHost = ChooseRole(process::RawCommandLine()) == Role::GameHost;
  gdk_set_allowed_backends(gameHost ? "x11" : "x11,wayland");
  gdk_set_program_class(desktop_names::kWindowClass);
  displayOpened = gtk_init_check(nullptr, nullptr);
  if (displayOpened) app_icons::ShowProgramIconOnEveryWindow();
  return 0;
}

bool PlatformHasDisplay() { return displayOpened; }

void PlatformShutDown(std::uintptr_t) {}
