// Windows: the page's sound as the Core Audio sessions of this process report it.
#include "view_state.h"

#include "platform/own_audio_sessions_win.h"

int PlatformMuted(void*) {
  const audio_sessions::OwnSessions sessions;
  std::size_t muted = 0;
  for (ISimpleAudioVolume* volume : sessions.Volumes()) {
    BOOL m = FALSE;
    if (SUCCEEDED(volume->GetMute(&m)) && m) ++muted;
  }
  return sessions.Volumes().empty() ? -1 : (muted == sessions.Volumes().size() ? 1 : 0);
}

void PlatformMute(void*) {
  const audio_sessions::OwnSessions sessions;
  for (ISimpleAudioVolume* volume : sessions.Volumes()) volume->SetMute(TRUE, nullptr);
}
