// The test programs' look at a web view's state as the platform itself reports it.
#pragma once

// Whether the page's sound is muted: 1 or 0 as the platform reports it, -1 when it cannot tell.
int PlatformMuted(void* browser);
// Mutes the page the platform's own way, as something other than the launcher would.
void PlatformMute(void* browser);
