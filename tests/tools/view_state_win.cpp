// Windows: the page's sound as the Core Audio sessions of this process report it.
#include "view_state.h"

#include "platform/own_audio_sessions_win.h"

int PlatformMuted(void*) {
  const std::vector<ISimpleAudioVolume*> sessions = audio_sessions::OwnSessions();
  std::size_t muted = 0;
  for (ISimpleAudioVolume* volume : sessions) {
    BOOL m = FALSE;
    if (SUCCEEDED(volume->GetMute(&m)) && m) ++muted;
    volume->Release();
  }
  return sessions.empty() ? -1 : (muted == sessions.size() ? 1 : 0);
}

void PlatformMute(void*) {
  for (ISimpleAudioVolume* volume : audio_sessions::OwnSessions()) {
    volume->SetMute(TRUE, nullptr);
    volume->Release();
  }
}
