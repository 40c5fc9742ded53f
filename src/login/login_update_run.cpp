// The login window's update run on a worker thread.
#include "login/login_update_run.h"

#include <system_error>

#include "ui/messages.h"

// Runs the update check, download and hand-over on one worker thread, whose joinable state marks
// the run as going on until Finish or this destructor joins it.
LoginUpdateRun::~LoginUpdateRun() {
  if (worker_.joinable()) worker_.join();
}

bool LoginUpdateRun::Start(ui::CWnd& window, unsigned returnedId) {
  if (worker_.joinable()) return false;
  try {
    worker_ = std::thread([this, &window, returnedId] {
      std::optional<UpdateHandOver> handOver = CheckAndDownloadUpdate(&board_);
      takenOver_ = handOver && HandOverToNewBuild(*handOver);
      // Posted last, so takenOver_ is already written when the window answers by calling Finish.
      window.Post(ui::kWmCommand, returnedId, 0);
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool LoginUpdateRun::Finish() {
  if (!worker_.joinable()) return false;
  worker_.join();
  return takenOver_;
}
