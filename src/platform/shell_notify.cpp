// Telling the shell about a removal: the parts both editions share.
#include "platform/shell_notify.h"

void NotifyShellRemoved(std::wstring& path) {
  shell_notify::FolderRemoved(path);
  std::size_t cut = path.find_last_of(L"\\/");
  if (cut == std::wstring::npos) return;
  path.resize(cut);
  shell_notify::FolderUpdated(path);
}
