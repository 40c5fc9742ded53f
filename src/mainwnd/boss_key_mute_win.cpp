// Windows: the page plays its sound through this process's audio sessions (the WebBrowser
// control lives in it), muted through the Core Audio session interfaces; the window's next
// WM_SHOWWINDOW brings them back.
#include "mainwnd/boss_key_mute.h"

#include <windows.h>
#include <audiopolicy.h>
#include <commctrl.h>
#include <mmdeviceapi.h>

#include <vector>

namespace boss_key_mute {

namespace {

// The volume control of every audio session of this process on the default output device.
std::vector<ISimpleAudioVolume*> OwnSessions() {
  std::vector<ISimpleAudioVolume*> found;
  const bool started = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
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
          found.push_back(volume);
      }
      if (control2) control2->Release();
      if (control) control->Release();
    }
  }
  if (sessions) sessions->Release();
  if (manager) manager->Release();
  if (device) device->Release();
  if (devices) devices->Release();
  if (started) CoUninitialize();
  return found;
}

// The sessions this mute silenced, to be given back their sound; a session the page or the
// player had muted itself is not among them.
std::vector<ISimpleAudioVolume*>& Silenced() {
  static std::vector<ISimpleAudioVolume*> silenced;
  return silenced;
}

const UINT_PTR kSubclassId = 0x766D7574;  // "vmut"

LRESULT CALLBACK WatchShow(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data) {
  auto* then = reinterpret_cast<std::function<void()>*>(data);
  if ((message == WM_SHOWWINDOW && wParam) || message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, &WatchShow, id);
    if (message == WM_SHOWWINDOW) (*then)();
    delete then;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

bool PageMuted(CMyHtmlView*) {
  std::vector<ISimpleAudioVolume*> sessions = OwnSessions();
  bool all = !sessions.empty();
  for (ISimpleAudioVolume* volume : sessions) {
    BOOL muted = FALSE;
    if (FAILED(volume->GetMute(&muted)) || !muted) all = false;
    volume->Release();
  }
  return all;
}

void MutePage(CMyHtmlView*, bool mute) {
  std::vector<ISimpleAudioVolume*>& silenced = Silenced();
  if (!mute) {
    for (ISimpleAudioVolume* volume : silenced) {
      volume->SetMute(FALSE, nullptr);
      volume->Release();
    }
    silenced.clear();
    return;
  }
  for (ISimpleAudioVolume* volume : OwnSessions()) {
    BOOL muted = FALSE;
    if (SUCCEEDED(volume->GetMute(&muted)) && !muted && SUCCEEDED(volume->SetMute(TRUE, nullptr))) {
      silenced.push_back(volume);
    } else {
      volume->Release();
    }
  }
}

void WhenShown(ui::WindowHandle window, std::function<void()> then) {
  auto* kept = new std::function<void()>(std::move(then));
  if (!SetWindowSubclass(static_cast<HWND>(window), &WatchShow, kSubclassId, reinterpret_cast<DWORD_PTR>(kept)))
    delete kept;
}

}  // namespace boss_key_mute
