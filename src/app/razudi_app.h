// The launcher's application object: start-up, then one of the five roles by the command line.
#pragma once

#include <cstdint>
#include <string>

#include "ui/win_app.h"

class CRazudi_KtApp : public CWinAppEx {
 public:
  bool InitInstance() override;
  int ExitInstance() override;

  // Registry key under which the application profile lives ("Software\<key>\<application>").
  const std::wstring& RegistryKey() const { return registryKey_; }

 private:
  // The ordinary start: the main window, after the login (launcher_role.cpp).
  bool RunLauncher();
  // The game host: the game page inside another process's window (game_host_role.cpp).
  bool RunGameHost(const std::wstring& commandLine);

  std::uintptr_t gdiplusToken = 0;
  std::wstring registryKey_;
};
