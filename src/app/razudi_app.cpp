// The launcher's application object.
#include "app/razudi_app.h"

#include "app/command_line.h"
#include "app/hand_over.h"
#include "app/startup.h"
#include "install/uninstall.h"
#include "local/layout.h"
#include "platform/process.h"

// Starts the platform, picks one role from the command line and runs it, then releases the drawing
// library when the application ends. The launcher and uninstall roles do their work inside
// InitInstance and return false. Only a game host whose window was made returns true.
bool CRazudi_KtApp::InitInstance() {
  gdiplusToken = PlatformStartUp();
  CWinAppEx::InitInstance();
  registryKey_ = layout::kProfileRegistryKey;

  const std::wstring commandLine = process::RawCommandLine();
  Role role = ChooseRole(commandLine);
  if (role == Role::UpdateHandOver) {
    // Returns only when nothing was handed over; the start then goes on as usual.
    RunUpdateHandOver(commandLine);
    // ChooseRole would match the same "-d" again.
    role = ChooseRoleAfterHandOver(commandLine);
  }
  if (role == Role::Launcher) return RunLauncher();
  if (role == Role::UninstallConfirm) RunUninstallConfirm();
  if (role == Role::UninstallRun) RunUninstallRun(commandLine);
  if (role == Role::UninstallConfirm || role == Role::UninstallRun) return false;
  return RunGameHost(commandLine);
}

int CRazudi_KtApp::ExitInstance() {
  PlatformShutDown(gdiplusToken);
  return CWinAppEx::ExitInstance();
}

CRazudi_KtApp theApp;
