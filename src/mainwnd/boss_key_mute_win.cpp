// Windows: the page plays its sound through this process's audio sessions (the WebBrowser
// control lives in it), muted through the Core Audio session interfaces; the window's next
// WM_SHOWWINDOW brings them back.
#include "mainwnd/boss_key_mute.h"

#include <windows.h>
#include <audiopolicy.h>
#include <commctrl.h>

#include <vector>

#include "platform/own_audio_sessions_win.h"

namespace boss_key_mute {

namespace {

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
  std::vector<ISimpleAudioVolume*> sessions = audio_sessions::OwnSessions();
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
  for (ISimpleAudioVolume* volume : audio_sessions::OwnSessions()) {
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
