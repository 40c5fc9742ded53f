// The platform start-up every process runs before it looks at its command line, and its end.
#pragma once

#include <cstdint>

// Common controls, control containers, the registry key of the application profile and the
// drawing library; gives the drawing library's start-up token.
std::uintptr_t PlatformStartUp();

void PlatformShutDown(std::uintptr_t token);

// Whether the process could open a display for its windows (always on Windows).
bool PlatformHasDisplay();
