// Shortcuts on Windows: the shell link object saved through its file interface.
#include "platform/shortcuts.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

namespace shortcuts {

namespace {
// COM for the calling thread while a shortcut is saved: the install tasks save them on a thread
// of their own. A thread that has COM already keeps it as it is.
class ComForThisThread {
 public:
  ComForThisThread() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComForThisThread() {
    if (started_) CoUninitialize();
  }
  ComForThisThread(const ComForThisThread&) = delete;
  ComForThisThread& operator=(const ComForThisThread&) = delete;

 private:
  bool started_;
};
}  // namespace

bool Save(const std::wstring& path, const Shortcut& shortcut) {
  ComForThisThread com;
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_ALL, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))) || !link) {
    return false;
  }
  IPersistFile* file = nullptr;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) || !file) {
    link->Release();
    return false;
  }
  link->SetPath(shortcut.target.c_str());
  link->SetArguments(shortcut.arguments.c_str());
  link->SetDescription(L"");
  if (!shortcut.iconPath.empty()) link->SetIconLocation(shortcut.iconPath.c_str(), shortcut.iconIndex);
  link->SetShowCmd(SW_SHOWNORMAL);
  bool saved = SUCCEEDED(file->Save(path.c_str(), TRUE));
  file->Release();
  link->Release();
  return saved;
}

}  // namespace shortcuts
