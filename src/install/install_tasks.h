// The install tasks every launcher start runs: data folder and default data, shortcuts, the
// uninstall entry, the application profile and the copy to the install path.
#pragma once

#include <string>

// No result; every failure is silent and no step stops the later ones.
void RunInstallTasks();

// What a shortcut starts: the launcher, or its uninstall, which has the icon res\uninstall.ico
// beside the target and lays no claim to the launcher's windows.
enum class ShortcutKind { Launcher, Uninstall };

// Saves `folder`\`name` pointing at `target` with `arguments`. True when the file was saved.
bool CreateShortcut(const std::wstring& folder, const std::wstring& name, const std::wstring& target,
                    const std::wstring& arguments, ShortcutKind kind);

// A version text as the install tasks compare it: the dots removed, then read as a decimal
// number ("1.0.0.1" gives 1001; no digits give 0).
int VersionNumber(const std::wstring& versionText);
