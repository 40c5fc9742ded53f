// The launcher's command line: its three views, the game host values and the choice of role.
#pragma once

#include <cstdint>
#include <string>

struct CommandLineViews {
  std::wstring whole;
  std::wstring firstTwo;  // the whole text when shorter
  std::wstring lastTwo;   // likewise
};

CommandLineViews TakeViews(const std::wstring& commandLine);

struct GameHostArgs {
  std::int32_t frameWnd = 0;  // 0 = none
  std::wstring gameUrl;       // empty = none
};

// "-frameWnd=<decimal> " ... "-gameurl=<address to the end>".
GameHostArgs ParseGameHost(const std::wstring& commandLine);

enum class Role { UpdateHandOver, UninstallConfirm, UninstallRun, GameHost, Launcher };

// The first test that matches decides: "-d" first, "-u" last, "-u" first, a game host handle,
// else the launcher.
Role ChooseRole(const std::wstring& commandLine);

// The choice after an update hand-over returned: game host or launcher.
Role ChooseRoleAfterHandOver(const std::wstring& commandLine);

const wchar_t* RoleName(Role role);
