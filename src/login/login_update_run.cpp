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
      handOver_ = CheckAndDownloadUpdate(&board_);
      window.Post(ui::kWmCommand, returnedId, 0);
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

std::optional<UpdateHandOver> LoginUpdateRun::Finish() {
  if (!worker_.joinable()) return std::nullopt;
  worker_.join();
  return handOver_;
}
