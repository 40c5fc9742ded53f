// The update run as the login window starts it: the check, the download and the wait for the new
// build's hand-over on a thread of their own, while the window's thread goes on handling messages
// and shows the progress.
#pragma once

#include <thread>

#include "ui/wnd.h"
#include "update/update_progress.h"
#include "update/update_run.h"

class LoginUpdateRun {
 public:
  LoginUpdateRun() = default;
  ~LoginUpdateRun();  // waits for a run still going
  LoginUpdateRun(const LoginUpdateRun&) = delete;
  LoginUpdateRun& operator=(const LoginUpdateRun&) = delete;

  // Starts the run; `window` gets kWmCommand with `returnedId` once it has returned. False when
  // no thread could be made.
  bool Start(ui::CWnd& window, unsigned returnedId);
  // Started and not yet finished.
  bool Running() const { return worker_.joinable(); }
  // The latest progress when it changed since the last look.
  bool TakeProgress(UpdateProgress& out) { return board_.TakeChange(out); }
  // After the returned notice (or to wait for it): ends the thread; true when a new build has taken
  // over, and this process is to end.
  bool Finish();

 private:
  UpdateProgressBoard board_;
  std::thread worker_;
  bool takenOver_ = false;  // written by the worker before its notice
};
