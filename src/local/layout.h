// Where the system keeps things: every place on disk, in the shell and in the registry, built in
// one place from the shell folders and the string table. Each path is computed when asked for.
#pragma once

#include <string>

namespace layout {

// Application data folder, then strings 124 and 117: the data folder without a final separator,
// as the install tasks build it. (GetDataFolder gives the same with a final separator.)
std::wstring DataFolderPath();
std::wstring DataFolderOuterPath();  // application data folder and string 124: the first level
std::wstring InstallPath();          // data folder and the running executable's file name
std::wstring ResFolder();            // data folder, "\res"
std::wstring SettingsPath();         // GetDataFolder() and string 197
std::wstring UpdateLogPath();        // GetDataFolder() and "res\update.log"
std::wstring SitePermissionsPath();  // GetDataFolder() and "site_permissions.txt"
std::wstring HotkeyQuestionsPath();  // data folder, "\hotkey_questions.txt": asked once per set
std::wstring UninstallIconPath();    // res folder, "\uninstall.ico"
std::wstring StaleArchivePath();     // res folder, "\data.zip"
std::wstring CacheFolder();          // application data folder, "\cache"
std::wstring UpdateDownloadPath();   // cache folder and string 118
std::wstring UninstallCopyPath();    // application data folder and string 120

std::wstring DesktopShortcutPath();      // desktop, "\", strings 125 and 102, shortcut ending
std::wstring ProgramMenuOuterFolder();   // program menu, "\", string 105
std::wstring ProgramMenuInnerFolder();   // ... "\", string 102
std::wstring ProgramShortcutPath();      // inner folder, "\", string 102, shortcut ending
std::wstring UninstallShortcutPath();    // inner folder, "\", string 109, shortcut ending

// Whether `path` names a file of the install layout: the data folder and a plain file name (the
// install path of a build with that name). Nothing else may be replaced or deleted as one.
bool IsInstallTarget(const std::wstring& path);

// Registry places.
extern const wchar_t* const kUninstallKeyParent;  // under HKEY_LOCAL_MACHINE, 64-bit view
std::wstring UninstallSubkeyName();               // strings 125 and 102: "HalvexVorlund"
extern const wchar_t* const kProfileRegistryKey;  // under HKEY_CURRENT_USER\Software
std::wstring ProfileApplicationName();            // executable's file name without its extension
std::wstring ProfileSection();                    // "HalvexVorlund"

}  // namespace layout
