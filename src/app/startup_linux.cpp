// Start-up on Linux: GTK, when a display is there (roles without windows run without one).
#include "app/startup.h"

#include <gtk/gtk.h>

std::uintptr_t PlatformStartUp() {
  gtk_init_check(nullptr, nullptr);
  return 0;
}

void PlatformShutDown(std::uintptr_t) {}
