// The install tasks.
#include "install/install_tasks.h"

#include <memory>

#include "install/browser_emulation.h"
#include "install/default_data.h"
#include "local/app_profile.h"
#include "local/file_helpers.h"
#include "local/layout.h"
#include "local/settings.h"
#include "platform/app_icons.h"
#include "local/string_ids.h"
#include "platform/files.h"
#include "platform/key_store.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/shell_folders.h"
#include "platform/shortcuts.h"
#include "platform/text.h"
#include "update/build_swap.h"

namespace {

std::wstring S(unsigned id) { return resources::LoadText(id); }

void EnsureFolder(const std::wstring& path) {
  if (!files::PathExists(path)) files::CreateFolder(path);
}

struct EntryValue {
  const wchar_t* name;
  std::wstring data;
};

// The uninstall entry, written only by the start that creates it.
void WriteUninstallEntry(const EntryValue (&values)[4]) {
  std::unique_ptr<key_store::Key> parent =
      key_store::Key::Open(key_store::Root::Machine, layout::kUninstallKeyParent, true);
  if (!parent) return;  // no administrative rights
  bool created = false;
  std::unique_ptr<key_store::Key> entry = parent->CreateSubkey(layout::UninstallSubkeyName(), created);
  if (!entry || !created) return;
  for (const EntryValue& value : values) entry->SetString(value.name, value.data);
}

}  // namespace

int VersionNumber(const std::wstring& versionText) {
  std::wstring digits;
  for (wchar_t c : versionText) {
    if (c != L'.') digits += c;
  }
  return text::ReadDecimal(digits);
}

bool CreateShortcut(const std::wstring& folder, const std::wstring& name, const std::wstring& target,
                    const std::wstring& arguments, ShortcutKind kind) {
  shortcuts::Shortcut shortcut;
  shortcut.target = target;
  shortcut.arguments = arguments;
  shortcut.startsWindows = kind == ShortcutKind::Launcher;
  if (kind == ShortcutKind::Uninstall) {
    std::size_t cut = target.find_last_of(L"\\/");
    shortcut.iconPath = files::NativePath(
        (cut == std::wstring::npos ? std::wstring() : target.substr(0, cut)) + L"\\res\\uninstall.ico");
    shortcut.iconIndex = 0;
  }
  return shortcuts::Save(files::NativePath(folder + L"\\" + name), shortcut);
}

void RunInstallTasks() {
  const std::wstring running = process::ModuleFileName();

  shell_folders::MakeMissingBaseFolders();
  // Data folder, both levels, then its default data.
  EnsureFolder(layout::DataFolderOuterPath());
  const std::wstring dataFolder = layout::DataFolderPath();
  EnsureFolder(dataFolder);
  ExtractDefaultData(dataFolder);

  const std::wstring installPath = layout::InstallPath();
  const std::wstring extension = shell_folders::kShortcutExtension;
  const std::wstring desktopName = S(IDS_PUBLISHER) + S(IDS_PRODUCT_NAME) + extension;
  const std::wstring programName = S(IDS_PRODUCT_NAME) + extension;
  const std::wstring uninstallName = S(IDS_UNINSTALL_NAME) + extension;

  // The icon the shortcuts name, before them, so that a desktop finds it when they appear.
  app_icons::InstallProgramIcon();

  // Desktop: only when missing, so what the user did to it stays.
  const std::wstring desktop = shell_folders::Desktop();
  if (!desktop.empty() && !files::PathExists(layout::DesktopShortcutPath())) {
    CreateShortcut(desktop, desktopName, installPath, L"1", ShortcutKind::Launcher);
  }

  // Program menu: the folders when missing, both shortcuts every time.
  if (!shell_folders::ProgramMenu().empty()) {
    EnsureFolder(layout::ProgramMenuOuterFolder());
    const std::wstring menu = layout::ProgramMenuInnerFolder();
    EnsureFolder(menu);
    CreateShortcut(menu, programName, installPath, L"1", ShortcutKind::Launcher);
    CreateShortcut(menu, uninstallName, installPath, L"-u", ShortcutKind::Uninstall);
  }

  // The web control of the installed executable renders the pages in its modern document mode.
  browser_emulation::WriteWhenMissing(files::FileNameOf(installPath));

  const int installedVersion = VersionNumber(GetFileVersionText(installPath));
  const int runningVersion = VersionNumber(GetFileVersionText(running));

  const EntryValue values[4] = {
      {L"Path", installPath},
      {L"DisplayName", S(IDS_PRODUCT_NAME)},
      {L"Publisher", S(IDS_PUBLISHER)},
      {L"UninstallString", installPath + L" -u"},
  };
  WriteUninstallEntry(values);

  const std::wstring section = layout::ProfileSection();
  if (app_profile::GetString(section, L"Path", L"no find!") != installPath) {
    for (const EntryValue& value : values) app_profile::WriteString(section, value.name, value.data);
  }

  // A copy that an interrupted hand-over left beside the install path goes first, and builds a
  // hand-over set aside while they still ran.
  files::RemoveCopyLeftovers(installPath);
  RemoveSetAsideBuilds(installPath);
  if (installedVersion == 0 || installedVersion < runningVersion) {
    long error = 0;
    files::ReplaceFileWithCopy(running, installPath, error);
    wchar_t firstStart[kSettingBufferSize];
    ReadSystemSet(L"Start", L"firststart", L"0", firstStart);
    if (text::ReadDecimal(firstStart) != 0) WriteSystemSet(L"Start", L"firststart", L"0");
  }
}
