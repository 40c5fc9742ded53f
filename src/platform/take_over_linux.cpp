// The take-over signal on Linux: a pipe whose write end the new process gets as descriptor 3, named
// with the starter's process id in VORLUND_TAKE_OVER; one byte on it is the signal.
#include "platform/take_over.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/spawn_args_linux.h"

extern char** environ;

namespace process {

namespace {

constexpr char kVariable[] = "VORLUND_TAKE_OVER";
constexpr int kChannelFd = 3;
constexpr std::chrono::milliseconds kParentPoll{20};

// A decimal number of at most 9 digits, nothing else; -1 otherwise.
long SmallNumber(const std::string& s) {
  if (s.empty() || s.size() > 9) return -1;
  long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The channel named in the environment, checked: "3:<starter pid>", descriptor 3 a pipe, the starter
// this process's parent or already gone. Read once; -1 when there is none.
struct Channel {
  int fd = -1;
  pid_t starter = 0;
};

Channel& TheChannel() {
  static Channel channel = [] {
    Channel c;
    const char* value = std::getenv(kVariable);
    if (!value) return c;
    const std::string text(value, strnlen(value, 32));
    unsetenv(kVariable);  // not handed on to anything this process starts
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || SmallNumber(text.substr(0, colon)) != kChannelFd) return c;
    const long starter = SmallNumber(text.substr(colon + 1));
    struct stat st {};
    if (starter <= 1 || fstat(kChannelFd, &st) != 0 || !S_ISFIFO(st.st_mode)) return c;
    fcntl(kChannelFd, F_SETFD, FD_CLOEXEC);
    c.fd = kChannelFd;
    c.starter = static_cast<pid_t>(starter);
    return c;
  }();
  return channel;
}

class SpawnedTakeOver : public TakeOverChild {
 public:
  SpawnedTakeOver(pid_t pid, int signal) : pid_(pid), signal_(signal) {}
  ~SpawnedTakeOver() override {
    if (signal_ >= 0) close(signal_);
  }

  State Wait(std::chrono::milliseconds wait) override {
    if (begun_) return State::kBegun;
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
      // A signal sent just before the end counts: the pipe is read before the end is taken.
      const bool ended = Reap(WNOHANG);
      if (ReadSignal(ended ? 0 : 100)) return State::kBegun;
      if (ended) return State::kEnded;
      if (std::chrono::steady_clock::now() >= end) return State::kRunning;
    }
  }

  std::wstring Ending() const override {
    if (WIFSIGNALED(status_)) return L"signal " + std::to_wstring(WTERMSIG(status_));
    return L"exit code " + std::to_wstring(WIFEXITED(status_) ? WEXITSTATUS(status_) : -1);
  }

  void Kill() override {
    if (ended_) return;
    kill(pid_, SIGKILL);
    Reap(0);
  }

 private:
  // Waits up to `ms` for the signal's byte; true once it came.
  bool ReadSignal(int ms) {
    if (signal_ < 0) {
      if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return false;
    }
    pollfd p{signal_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char byte = 0;
    const ssize_t n = read(signal_, &byte, 1);
    if (n == 1) return begun_ = true;
    // Closed without a word (the process ended, or closed it): only its end is news now.
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      close(signal_);
      signal_ = -1;
    }
    return false;
  }

  bool Reap(int options) {
    if (ended_) return true;
    int status = 0;
    pid_t got;
    do {
      got = waitpid(pid_, &status, options);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return false;
    ended_ = true;
    status_ = got < 0 ? 0 : status;
    return true;
  }

  pid_t pid_;
  int signal_;
  bool begun_ = false;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace

std::unique_ptr<TakeOverChild> StartTakeOver(const std::wstring& application, const std::wstring& commandLine,
                                             long& error) {
  error = 0;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = errno;
    return nullptr;
  }
  // Above the standard descriptors, so that the duplication to 3 below is a real one, which
  // leaves the copy open across the start.
  const int writeEnd = fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
  close(fds[1]);
  if (writeEnd < 0) {
    error = errno;
    close(fds[0]);
    return nullptr;
  }
  std::vector<std::string> args = SpawnArguments(application, commandLine);
  std::vector<char*> argv = ArgumentPointers(args);
  std::vector<std::string> variables;
  const std::string prefix = std::string(kVariable) + "=";
  for (char** e = environ; e && *e; ++e) {
    if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) variables.emplace_back(*e);
  }
  variables.push_back(prefix + std::to_string(kChannelFd) + ":" + std::to_string(getpid()));
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, writeEnd, kChannelFd);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(writeEnd);
  if (started != 0) {
    error = started;
    close(fds[0]);
    return nullptr;
  }
  return std::make_unique<SpawnedTakeOver>(pid, fds[0]);
}

bool StarterWaitsForTakeOver() { return TheChannel().fd >= 0; }

bool TellStarterTakeOverBegun() {
  Channel& c = TheChannel();
  if (c.fd < 0) return false;
  const char byte = '1';
  // A starter that has gone meanwhile must not end this process with SIGPIPE.
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);
  ssize_t n;
  do {
    n = write(c.fd, &byte, 1);
  } while (n < 0 && errno == EINTR);
  sigaction(SIGPIPE, &before, nullptr);
  close(c.fd);
  c.fd = -1;
  return n == 1;
}

bool WaitForStarterEnd(std::chrono::milliseconds wait) {
  const pid_t starter = TheChannel().starter;
  if (starter <= 1) return true;
  const auto end = std::chrono::steady_clock::now() + wait;
  // The starter is this process's parent; once it has ended, the process gets another.
  while (getppid() == starter) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(kParentPoll);
  }
  return true;
}

}  // namespace process
