// The audio sessions of this process, found through the default render device's session manager.
#include "platform/own_audio_sessions_win.h"

#include <mmdeviceapi.h>

namespace audio_sessions {

OwnSessions::OwnSessions() {
  // On a thread that has COM already this only counts one more user of its apartment.
  comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  IMMDeviceEnumerator* devices = nullptr;
  IMMDevice* device = nullptr;
  IAudioSessionManager2* manager = nullptr;
  IAudioSessionEnumerator* sessions = nullptr;
  int count = 0;
  if (SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                 reinterpret_cast<void**>(&devices))) &&
      SUCCEEDED(devices->GetDefaultAudioEndpoint(eRender, eMultimedia, &device)) &&
      SUCCEEDED(device->Activate(__uuidof(IAudioSessionManager2), CLSCTX_ALL, nullptr,
                                 reinterpret_cast<void**>(&manager))) &&
      SUCCEEDED(manager->GetSessionEnumerator(&sessions)) && SUCCEEDED(sessions->GetCount(&count))) {
    for (int i = 0; i < count; ++i) {
      IAudioSessionControl* control = nullptr;
      IAudioSessionControl2* control2 = nullptr;
      DWORD pid = 0;
      if (SUCCEEDED(sessions->GetSession(i, &control)) &&
          SUCCEEDED(control->QueryInterface(__uuidof(IAudioSessionControl2), reinterpret_cast<void**>(&control2))) &&
          SUCCEEDED(control2->GetProcessId(&pid)) && pid == GetCurrentProcessId()) {
        ISimpleAudioVolume* volume = nullptr;
        if (SUCCEEDED(control2->QueryInterface(__uuidof(ISimpleAudioVolume), reinterpret_cast<void**>(&volume))))
          volumes_.push_back(volume);
      }
      if (control2) control2->Release();
      if (control) control->Release();
    }
  }
  if (sessions) sessions->Release();
  if (manager) manager->Release();
  if (device) device->Release();
  if (devices) devices->Release();
}

// The interfaces first, then the apartment they live in.
OwnSessions::~OwnSessions() {
  for (ISimpleAudioVolume* volume : volumes_) volume->Release();
  if (comStarted_) CoUninitialize();
}

}  // namespace audio_sessions
