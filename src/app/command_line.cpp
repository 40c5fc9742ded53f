// The launcher's command line.
#include "app/command_line.h"

#include "platform/text.h"

// Derives the start role from the raw command line by exact, case-sensitive matching, without
// splitting it into arguments. ChooseRole cuts the views and tries its tests in a fixed order. Its
// last step, ChooseRoleAfterHandOver, looks only at the parsed frame handle, so it can be called
// alone.
CommandLineViews TakeViews(const std::wstring& commandLine) {
  CommandLineViews views;
  views.whole = commandLine;
  views.firstTwo = commandLine.substr(0, 2);
  // On a shorter text size() - 2 would wrap round and substr would throw.
  views.lastTwo = commandLine.size() <= 2 ? commandLine : commandLine.substr(commandLine.size() - 2);
  return views;
}

GameHostArgs ParseGameHost(const std::wstring& commandLine) {
  static const std::wstring kFrame = L"-frameWnd=";
  static const std::wstring kUrl = L"-gameurl=";
  GameHostArgs args;
  std::wstring rest = commandLine;
  std::size_t i = rest.find(kFrame);
  if (i != std::wstring::npos) {
    rest = rest.substr(i + kFrame.size());
    std::size_t j = rest.find(L' ');
    // The handle counts only when a space ends it: "-frameWnd=132 -gameurl=a b" gives 132 and "a
    // b", while "-frameWnd=132" alone leaves 0.
    if (j != std::wstring::npos) {
      args.frameWnd = text::ReadDecimal(rest.substr(0, j));
      rest = rest.substr(j);
    }
  }
  std::size_t k = rest.find(kUrl);
  if (k != std::wstring::npos) args.gameUrl = rest.substr(k + kUrl.size());
  return args;
}

Role ChooseRoleAfterHandOver(const std::wstring& commandLine) {
  return ParseGameHost(commandLine).frameWnd != 0 ? Role::GameHost : Role::Launcher;
}

Role ChooseRole(const std::wstring& commandLine) {
  CommandLineViews views = TakeViews(commandLine);
  if (views.firstTwo == L"-d") return Role::UpdateHandOver;
  // Tested before the first two, so "-u" alone, which matches both, confirms.
  if (views.lastTwo == L"-u") return Role::UninstallConfirm;
  if (views.firstTwo == L"-u") return Role::UninstallRun;
  return ChooseRoleAfterHandOver(commandLine);
}

const wchar_t* RoleName(Role role) {
  switch (role) {
    case Role::UpdateHandOver: return L"update hand-over (-d)";
    case Role::UninstallConfirm: return L"uninstall confirm stage (-u at the end)";
    case Role::UninstallRun: return L"uninstall run stage (-u at the start)";
    case Role::GameHost: return L"game host (-frameWnd=)";
    case Role::Launcher: return L"launcher";
  }
  return L"unknown";
}
