// The audio sessions of this process on the default output device (Windows, Core Audio): the
// page's sound plays through them, as the WebBrowser control lives in the process.
#pragma once

#include <windows.h>
#include <audiopolicy.h>

#include <vector>

namespace audio_sessions {

// The volume control of every such session, found when the list is made; none when there is no
// output device or no session. The list owns the interfaces and keeps COM initialised on its
// thread until it has released them: make, use and destroy it on one thread.
class OwnSessions {
 public:
  OwnSessions();
  ~OwnSessions();
  OwnSessions(const OwnSessions&) = delete;
  OwnSessions& operator=(const OwnSessions&) = delete;

  const std::vector<ISimpleAudioVolume*>& Volumes() const { return volumes_; }

 private:
  bool comStarted_ = false;
  std::vector<ISimpleAudioVolume*> volumes_;
};

}  // namespace audio_sessions
