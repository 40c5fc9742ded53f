// The install tasks of a launcher start as the login window runs them: on a thread of their own,
// so that the window's thread stays free for the login page that loads meanwhile. They touch
// files only, and are over before the update run starts or the process ends.
#pragma once

#include <thread>

class LoginInstallTasks {
 public:
  LoginInstallTasks() = default;
  ~LoginInstallTasks() { Finish(); }
  LoginInstallTasks(const LoginInstallTasks&) = delete;
  LoginInstallTasks& operator=(const LoginInstallTasks&) = delete;

  // The install tasks, then the confirmation of a freshly updated build; on the calling thread
  // when no thread can be made. Once.
  void Start();
  // Waits until they are over.
  void Finish();

 private:
  bool started_ = false;
  std::thread worker_;
};
