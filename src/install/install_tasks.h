// The install tasks every launcher start runs: data folder and default data, shortcuts, the
// uninstall entry, the application profile and the copy to the install path.
#pragma once

#include <string>

// No result; every failure is silent and no step stops the later ones.
void RunInstallTasks();

// Saves `folder`\`name` pointing at `target` with `arguments`; with `withUninstallIcon`, its icon
// is res\uninstall.ico beside the target. True when the shortcut file was saved.
bool CreateShortcut(const std::wstring& folder, const std::wstring& name, const std::wstring& target,
                    const std::wstring& arguments, bool withUninstallIcon);

// A version text as the install tasks compare it: the dots removed, then read as a decimal
// number ("1.0.0.1" gives 1001; no digits give 0).
int VersionNumber(const std::wstring& versionText);
