// The audio sessions of this process on the default output device (Windows, Core Audio): the
// page's sound plays through them, as the WebBrowser control lives in the process.
#pragma once

#include <windows.h>
#include <audiopolicy.h>

#include <vector>

namespace audio_sessions {

// The volume control of every such session, each for the caller to Release; none when there is
// no output device or no session.
std::vector<ISimpleAudioVolume*> OwnSessions();

}  // namespace audio_sessions
