// The login window's update run on a worker thread.
#include "login/login_update_run.h"

#include <system_error>

#include "ui/messages.h"

LoginUpdateRun::~LoginUpdateRun() {
  if (worker_.joinable()) worker_.join();
}

bool LoginUpdateRun::Start(ui::CWnd& window, unsigned returnedId) {
  if (worker_.joinable()) return false;
  try {
    worker_ = std::thread([this, &window, returnedId] {
      handOverDue_ = CheckAndDownloadUpdate(&board_, handOver_);
      window.Post(ui::kWmCommand, returnedId, 0);
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool LoginUpdateRun::Finish(UpdateHandOver& handOver) {
  if (!worker_.joinable()) return false;
  worker_.join();
  handOver = handOver_;
  return handOverDue_;
}
