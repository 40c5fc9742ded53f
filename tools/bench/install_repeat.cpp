// Times the install tasks of a start that finds everything in place, beside the file-system
// checks alone that such a start cannot avoid. Prints milliseconds per run (median and mean).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "install/install_tasks.h"
#include "local/layout.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

// Median and mean of `runs` timed calls, in milliseconds.
void Time(const char* what, int runs, const std::function<void()>& call) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto begin = std::chrono::steady_clock::now();
    call();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  }
  double mean = 0;
  for (double m : ms) mean += m / runs;
  std::sort(ms.begin(), ms.end());
  std::printf("  %-44s median %8.3f ms  mean %8.3f ms  (%d runs)\n", what, ms[ms.size() / 2], mean, runs);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  std::uintptr_t token = PlatformStartUp();
  RunInstallTasks();  // the first start puts everything in place
  if (!files::PathExists(layout::ProgramShortcutPath()) || !files::PathExists(layout::InstallPath())) {
    std::fprintf(stderr, "install_repeat: the first start did not install\n");
    return 1;
  }
  // What a later start must look at: both data folder levels, the desktop shortcut, both program
  // menu folders, the installed and the running executable.
  const std::vector<std::wstring> checked = {
      layout::DataFolderOuterPath(), layout::DataFolderPath(),       layout::DesktopShortcutPath(),
      layout::ProgramMenuOuterFolder(), layout::ProgramMenuInnerFolder(), layout::InstallPath(),
      process::ModuleFileName()};
  std::printf("install tasks of a later start, everything in place:\n");
  Time("RunInstallTasks", runs, [] { RunInstallTasks(); });
  Time(("the " + std::to_string(checked.size()) + " existence checks alone").c_str(), runs, [&checked] {
    for (const std::wstring& path : checked) files::PathExists(path);
  });
  PlatformShutDown(token);
  return 0;
}
