// Telling the shell that something it shows was removed.
#pragma once

#include <string>

// Reports `path` as a removed folder and its parent as changed; `path` is cut to the parent's
// path (nothing is reported for the parent when the path has no separator).
void NotifyShellRemoved(std::wstring& path);

namespace shell_notify {
// The platform's two notices (Linux desktops watch their folders themselves: nothing to send).
void FolderRemoved(const std::wstring& path);
void FolderUpdated(const std::wstring& path);
}  // namespace shell_notify
