// Windows: the page plays its sound through this process's audio sessions (the WebBrowser
// control lives in it), muted through the Core Audio session interfaces; the window's next
// WM_SHOWWINDOW brings them back.
#include "mainwnd/boss_key_mute.h"

#include <windows.h>
#include <audiopolicy.h>
#include <commctrl.h>

#include <memory>
#include <vector>

#include "platform/own_audio_sessions_win.h"

namespace boss_key_mute {

namespace {

// The sessions this mute silenced, to be given back their sound; a session the page or the
// player had muted itself is not among them. The lists they came from are kept with them: they
// hold the interfaces, and COM on this thread, until the sound is given back.
struct Silenced {
  std::vector<std::unique_ptr<audio_sessions::OwnSessions>> lists;
  std::vector<ISimpleAudioVolume*> volumes;
};

// Never destroyed: a process that ends while muted may end on another thread than the windows'
// one, where neither these interfaces nor that thread's COM may be let go; the system takes them.
Silenced& SilencedNow() {
  static Silenced* silenced = new Silenced();
  return *silenced;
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
  const audio_sessions::OwnSessions sessions;
  bool all = !sessions.Volumes().empty();
  for (ISimpleAudioVolume* volume : sessions.Volumes()) {
    BOOL muted = FALSE;
    if (FAILED(volume->GetMute(&muted)) || !muted) all = false;
  }
  return all;
}

void MutePage(CMyHtmlView*, bool mute) {
  Silenced& silenced = SilencedNow();
  if (!mute) {
    for (ISimpleAudioVolume* volume : silenced.volumes) volume->SetMute(FALSE, nullptr);
    silenced = Silenced();
    return;
  }
  auto sessions = std::make_unique<audio_sessions::OwnSessions>();
  const std::size_t before = silenced.volumes.size();
  for (ISimpleAudioVolume* volume : sessions->Volumes()) {
    BOOL muted = FALSE;
    if (SUCCEEDED(volume->GetMute(&muted)) && !muted && SUCCEEDED(volume->SetMute(TRUE, nullptr)))
      silenced.volumes.push_back(volume);
  }
  if (silenced.volumes.size() > before) silenced.lists.push_back(std::move(sessions));
}

void WhenShown(ui::WindowHandle window, std::function<void()> then) {
  auto* kept = new std::function<void()>(std::move(then));
  if (!SetWindowSubclass(static_cast<HWND>(window), &WatchShow, kSubclassId, reinterpret_cast<DWORD_PTR>(kept)))
    delete kept;
}

}  // namespace boss_key_mute
