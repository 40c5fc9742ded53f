// The login window's install tasks on a worker thread.
#include "login/login_install_tasks.h"

#include <system_error>

#include "install/install_tasks.h"
#include "platform/timeline.h"
#include "update/update_trial.h"

namespace {
void RunAll() {
  RunInstallTasks();
  ConfirmRunningBuild();  // its window is on its way: a freshly updated build has proved it starts
  TimelineMark(L"install tasks done");
}
}  // namespace

void LoginInstallTasks::Start() {
  if (started_) return;
  started_ = true;
  try {
    worker_ = std::thread(&RunAll);
  } catch (const std::system_error&) {
    RunAll();
  }
}

void LoginInstallTasks::Finish() {
  if (worker_.joinable()) worker_.join();
}
