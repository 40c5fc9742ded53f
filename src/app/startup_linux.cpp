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
#include "platform/text.h"
#include "platform/timeline.h"

namespace {
bool displayOpened = false;

// The first window of the process that reaches the screen, for the timeline.
gboolean OnFirstMap(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  auto* widget = GTK_WIDGET(g_value_get_object(&params[0]));
  const char* name = G_OBJECT_TYPE_NAME(widget);
  TimelineMark(L"first window mapped (" + text::FromUtf8(name ? name : "") + L")");
  return FALSE;  // once
}
}  // namespace

// The windows' class is the one the desktop entries name, whatever the program file is called.
std::uintptr_t PlatformStartUp() {
  const bool gameHost = ChooseRole(process::RawCommandLine()) == Role::GameHost;
  gdk_set_allowed_backends(gameHost ? "x11" : "x11,wayland");
  gdk_set_program_class(desktop_names::kWindowClass);
  TimelineMark(L"main entered");
  displayOpened = gtk_init_check(nullptr, nullptr);
  if (displayOpened) app_icons::ShowProgramIconOnEveryWindow();
  if (displayOpened && TimelineWanted())
    g_signal_add_emission_hook(g_signal_lookup("map-event", GTK_TYPE_WIDGET), 0, &OnFirstMap, nullptr, nullptr);
  return 0;
}

bool PlatformHasDisplay() { return displayOpened; }

void PlatformShutDown(std::uintptr_t) {}
