// Test program: runs the launcher's install tasks on their own, as the login window does at its
// start; with "shortcut FOLDER NAME TARGET [ARGUMENTS [uninstall]]" it writes one shortcut instead and
// prints "saved" or "not saved". Exit code 0 when the tasks came back.
#include <cstdio>
#include <string>
#include <vector>

#include "demo_main.h"
#include "install/install_tasks.h"

DEMO_ENTRY {
  const std::vector<std::wstring> args = DemoArguments(argc, argv);
  std::uintptr_t token = PlatformStartUp();
  int code = 0;
  if (args.size() >= 4 && args[0] == L"shortcut") {
    bool saved = CreateShortcut(args[1], args[2], args[3], args.size() > 4 ? args[4] : L"",
                                args.size() > 5 && args[5] == L"uninstall" ? ShortcutKind::Uninstall
                                                                            : ShortcutKind::Launcher);
    std::printf("%s\n", saved ? "saved" : "not saved");
    code = saved ? 0 : 1;
  } else if (args.empty()) {
    RunInstallTasks();
  } else {
    std::fprintf(stderr, "usage: install_tasks [shortcut FOLDER NAME TARGET [ARGUMENTS [uninstall]]]\n");
    code = 2;
  }
  PlatformShutDown(token);
  return code;
}
