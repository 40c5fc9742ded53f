#include "local/layout.h"

#include <gtest/gtest.h>

#include "local/settings.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/shell_folders.h"
#include "platform/text.h"

namespace {

std::wstring N(const std::wstring& path) { return files::NativePath(path); }

}  // namespace

TEST(Layout, EveryPlaceOnDiskAndInTheShell) {
  const std::wstring appData = shell_folders::AppData();
  const std::wstring desktop = shell_folders::Desktop();
  const std::wstring menu = shell_folders::ProgramMenu();
  ASSERT_FALSE(appData.empty());
  ASSERT_FALSE(desktop.empty());
  ASSERT_FALSE(menu.empty());
  const std::wstring exe = files::FileNameOf(process::ModuleFileName());
  const std::wstring lnk = shell_folders::kShortcutExtension;
  const std::wstring data = N(appData + L"\\telvo_0\\telvo_0");
  struct Case {
    const char* place;
    std::wstring actual;
    std::wstring expected;
  } cases[] = {
      {"data folder", layout::DataFolderPath(), data},
      {"GetDataFolder", GetDataFolder(), N(data + L"\\")},
      {"install path", layout::InstallPath(), N(data + L"\\" + exe)},
      {"res folder", layout::ResFolder(), N(data + L"\\res")},
      {"settings", layout::SettingsPath(), N(data + L"\\") + L"res//systemset.ini"},
      {"update log", layout::UpdateLogPath(), N(data + L"\\res\\update.log")},
      {"uninstall icon", layout::UninstallIconPath(), N(data + L"\\res\\uninstall.ico")},
      {"stale archive", layout::StaleArchivePath(), N(data + L"\\res\\data.zip")},
      {"cache folder", layout::CacheFolder(), N(appData + L"\\cache")},
      {"update download", layout::UpdateDownloadPath(), N(appData + L"\\cache\\ktrwmtmp.exe")},
      {"uninstall copy", layout::UninstallCopyPath(), N(appData + L"\\cache\\ktrwmtmpu.exe")},
      {"desktop shortcut", layout::DesktopShortcutPath(), N(desktop + L"\\HalvexVorlund" + lnk)},
      {"menu folder", layout::ProgramMenuOuterFolder(), N(menu + L"\\Halvex")},
      {"menu subfolder", layout::ProgramMenuInnerFolder(), N(menu + L"\\Halvex\\Vorlund")},
      {"program shortcut", layout::ProgramShortcutPath(), N(menu + L"\\Halvex\\Vorlund\\Vorlund" + lnk)},
      {"uninstall shortcut", layout::UninstallShortcutPath(),
       N(menu + L"\\Halvex\\Vorlund\\卸载-Vorlund" + lnk)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.place;
}

TEST(Layout, RegistryPlaces) {
  EXPECT_STREQ(layout::kUninstallKeyParent, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
  EXPECT_EQ(layout::UninstallSubkeyName(), L"HalvexVorlund");
  EXPECT_STREQ(layout::kProfileRegistryKey, L"应用程序向导生成的本地应用程序");
  EXPECT_EQ(layout::ProfileSection(), L"HalvexVorlund");
  EXPECT_EQ(layout::ProfileApplicationName(), L"unit_tests");
}

#ifndef _WIN32
// On Linux the application data folder comes from the environment at each look-up: a Chinese
// folder works, and without any folder every place is empty, so nothing is written elsewhere.
TEST(Layout, LinuxFoldersFollowTheEnvironment) {
  std::string savedData = getenv("XDG_DATA_HOME");
  std::string savedHome = getenv("HOME");
  setenv("XDG_DATA_HOME", "/var/tmp/玩家/数据", 1);
  EXPECT_EQ(layout::CacheFolder(), L"/var/tmp/玩家/数据/cache");
  EXPECT_EQ(layout::ProgramMenuOuterFolder(), L"/var/tmp/玩家/数据/applications/Halvex");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(layout::CacheFolder(), text::FromUtf8(savedHome) + L"/.local/share/cache");
  unsetenv("HOME");
  EXPECT_EQ(layout::CacheFolder(), L"");
  EXPECT_EQ(layout::DataFolderPath(), L"");
  EXPECT_EQ(layout::UninstallCopyPath(), L"");
  setenv("HOME", savedHome.c_str(), 1);
  setenv("XDG_DATA_HOME", savedData.c_str(), 1);
}
#endif
