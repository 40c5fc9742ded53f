// Where the system keeps things.
#include "local/layout.h"

#include "local/settings.h"
#include "local/string_ids.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/shell_folders.h"

namespace layout {

namespace {

// Builds the places of the install layout from shell folders, fixed names and the string table.
// Longer paths are made from shorter ones through Under, which turns an empty folder into an empty
// path, so callers must expect empty results. The data folder comes in two forms: additions to
// DataFolderPath start with a backslash, while those to GetDataFolder do not, because that one
// already ends in a separator. IsInstallTarget works the other way round and tests a given path
// against the layout.
std::wstring S(unsigned id) { return resources::LoadText(id); }

std::wstring Native(const std::wstring& path) { return files::NativePath(path); }

// A place below a shell folder; empty when the folder cannot be found, so that nothing is ever
// read or written relative to the current folder or the drive's root instead.
std::wstring Under(const std::wstring& folder, const std::wstring& rest) {
  return folder.empty() ? std::wstring() : Native(folder + rest);
}

std::wstring MenuShortcut(unsigned nameId) {
  return Under(ProgramMenuInnerFolder(), L"\\" + S(nameId) + shell_folders::kShortcutExtension);
}

}  // namespace

const wchar_t* const kUninstallKeyParent = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// app_profile builds its key path from this text, so changing it would cut the program off from
// values stored earlier.
const wchar_t* const kProfileRegistryKey = L"应用程序向导生成的本地应用程序";

std::wstring DataFolderPath() {
  return Under(shell_folders::AppData(),
               L"\\" + S(IDS_DATA_FOLDER_OUTER) + L"\\" + S(IDS_DATA_FOLDER_INNER));
}

std::wstring DataFolderOuterPath() {
  return Under(shell_folders::AppData(), L"\\" + S(IDS_DATA_FOLDER_OUTER));
}

// Follows the name of the running executable, so a renamed copy gets a different install path.
std::wstring InstallPath() {
  return Under(DataFolderPath(), L"\\" + files::FileNameOf(process::ModuleFileName()));
}

std::wstring ResFolder() { return Under(DataFolderPath(), L"\\res"); }

std::wstring SettingsPath() { return Under(GetDataFolder(), S(IDS_SETTINGS_FILE)); }

std::wstring UpdateLogPath() { return Under(GetDataFolder(), L"res\\update.log"); }
std::wstring SitePermissionsPath() { return Under(GetDataFolder(), L"site_permissions.txt"); }

std::wstring HotkeyQuestionsPath() { return Under(DataFolderPath(), L"\\hotkey_questions.txt"); }

std::wstring UninstallIconPath() { return Under(ResFolder(), L"\\uninstall.ico"); }

std::wstring StaleArchivePath() { return Under(ResFolder(), L"\\data.zip"); }

std::wstring CacheFolder() { return Under(shell_folders::AppData(), L"\\cache"); }

// The string brings its own leading backslash, which is why none is added here.
std::wstring UpdateDownloadPath() { return Under(CacheFolder(), S(IDS_UPDATE_DOWNLOAD_NAME)); }

// The string holds the cache folder's name as well as the file's, so a change of the name in
// CacheFolder has to be made in the string too.
std::wstring UninstallCopyPath() { return Under(shell_folders::AppData(), S(IDS_UNINSTALL_COPY)); }

std::wstring DesktopShortcutPath() {
  return Under(shell_folders::Desktop(), L"\\" + S(IDS_PUBLISHER) + S(IDS_PRODUCT_NAME) +
                                              shell_folders::kShortcutExtension);
}

std::wstring ProgramMenuOuterFolder() {
  return Under(shell_folders::ProgramMenu(), L"\\" + S(IDS_MENU_FOLDER));
}

std::wstring ProgramMenuInnerFolder() {
  return Under(ProgramMenuOuterFolder(), L"\\" + S(IDS_PRODUCT_NAME));
}

std::wstring ProgramShortcutPath() { return MenuShortcut(IDS_PRODUCT_NAME); }

std::wstring UninstallShortcutPath() { return MenuShortcut(IDS_UNINSTALL_NAME); }

bool IsInstallTarget(const std::wstring& path) {
  const std::wstring folder = GetDataFolder();
  const std::wstring name = files::FileNameOf(path);
  // The path is rebuilt from the data folder and the bare file name and then compared. For a file
  // in the res folder the rebuilt path lacks "res", so the two differ and the answer is false. An
  // unknown data folder refuses every path, and "." and ".." are refused because they name
  // folders.
  return !folder.empty() && !name.empty() && name != L"." && name != L".." &&
         files::SamePath(path, folder + name);
}

std::wstring UninstallSubkeyName() { return S(IDS_PUBLISHER) + S(IDS_PRODUCT_NAME); }

// The profile's key depends on the executable's name, so a renamed copy reads and writes a
// different profile.
std::wstring ProfileApplicationName() { return process::ApplicationName(); }

// The same two strings as in UninstallSubkeyName, so changing either one moves both registry
// places.
std::wstring ProfileSection() { return S(IDS_PUBLISHER) + S(IDS_PRODUCT_NAME); }

}  // namespace layout
