// Windows: the page's sound as the Core Audio sessions of this process report it.
#include "view_state.h"

#include <windows.h>
#include <audiopolicy.h>
#include <mmdeviceapi.h>

namespace {

// Calls `each` with the volume of every audio session of this process; false when there is no
// output device to ask.
template <class Each>
bool ForOwnSessions(Each each) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IMMDeviceEnumerator* devices = nullptr;
  IMMDevice* device = nullptr;
  IAudioSessionManager2* manager = nullptr;
  IAudioSessionEnumerator* sessions = nullptr;
  int count = 0;
  bool asked = SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                          __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&devices))) &&
               SUCCEEDED(devices->GetDefaultAudioEndpoint(eRender, eMultimedia, &device)) &&
               SUCCEEDED(device->Activate(__uuidof(IAudioSessionManager2), CLSCTX_ALL, nullptr,
                                          reinterpret_cast<void**>(&manager))) &&
               SUCCEEDED(manager->GetSessionEnumerator(&sessions)) && SUCCEEDED(sessions->GetCount(&count));
  for (int i = 0; asked && i < count; ++i) {
    IAudioSessionControl* control = nullptr;
    IAudioSessionControl2* control2 = nullptr;
    ISimpleAudioVolume* volume = nullptr;
    DWORD pid = 0;
    if (SUCCEEDED(sessions->GetSession(i, &control)) &&
        SUCCEEDED(control->QueryInterface(__uuidof(IAudioSessionControl2), reinterpret_cast<void**>(&control2))) &&
        SUCCEEDED(control2->GetProcessId(&pid)) && pid == GetCurrentProcessId() &&
        SUCCEEDED(control2->QueryInterface(__uuidof(ISimpleAudioVolume), reinterpret_cast<void**>(&volume)))) {
      each(volume);
      volume->Release();
    }
    if (control2) control2->Release();
    if (control) control->Release();
  }
  if (sessions) sessions->Release();
  if (manager) manager->Release();
  if (device) device->Release();
  if (devices) devices->Release();
  return asked;
}

}  // namespace

int PlatformMuted(void*) {
  int sessions = 0, muted = 0;
  if (!ForOwnSessions([&](ISimpleAudioVolume* volume) {
        BOOL m = FALSE;
        ++sessions;
        if (SUCCEEDED(volume->GetMute(&m)) && m) ++muted;
      }))
    return -1;
  return sessions == 0 ? -1 : (muted == sessions ? 1 : 0);
}

void PlatformMute(void*) {
  ForOwnSessions([](ISimpleAudioVolume* volume) { volume->SetMute(TRUE, nullptr); });
}
