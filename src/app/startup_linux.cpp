// Start-up on Linux: GTK, when a display is there (roles without windows run without one).
#include "app/startup.h"

#include <gtk/gtk.h>

#include "platform/desktop_names_linux.h"

// The windows' class is the one the desktop entries name, whatever the program file is called.
std::uintptr_t PlatformStartUp() {
  gdk_set_program_class(desktop_names::kWindowClass);
  gtk_init_check(nullptr, nullptr);
  return 0;
}

void PlatformShutDown(std::uintptr_t) {}
