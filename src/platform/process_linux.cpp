// The running process on Linux.
#include "platform/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/files.h"
#include "platform/spawn_args_linux.h"
#include "platform/text.h"

extern char** environ;

namespace process {

std::wstring RawCommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // NUL-separated arguments, the program name first.
  std::size_t first = all.find('\0');
  if (first == std::string::npos) return std::wstring();
  std::string args = all.substr(first + 1);
  if (!args.empty() && args.back() == '\0') args.pop_back();
  for (char& c : args) {
    if (c == '\0') c = ' ';
  }
  return text::FromUtf8(args);
}

// Once the program's file has been replaced (a rename over it by an install or a hand-over), the
// link reads "PATH (deleted)"; PATH is still where the program lives, now holding the newer build.
std::wstring ModuleFileName() {
  std::vector<char> buffer(4096);
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return std::wstring();
  std::string path(buffer.data(), static_cast<std::size_t>(n));
  const std::string deleted = " (deleted)";
  if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) {
    // A file whose own name ends so is the running one itself.
    struct stat named {}, running {};
    const bool itsName = stat(path.c_str(), &named) == 0 && stat("/proc/self/exe", &running) == 0 &&
                         named.st_dev == running.st_dev && named.st_ino == running.st_ino;
    if (!itsName) path.erase(path.size() - deleted.size());
  }
  return text::FromUtf8(path);
}

std::wstring RunningImagePath() { return L"/proc/self/exe"; }

unsigned long CurrentProcessId() { return static_cast<unsigned long>(getpid()); }

namespace {

// posix_spawn with the command line split as Start describes; 0 when it failed.
pid_t Spawn(const std::wstring& application, const std::wstring& commandLine) {
  std::vector<std::string> args = SpawnArguments(application, commandLine);
  std::vector<char*> argv = ArgumentPointers(args);
  pid_t pid = 0;
  return posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

class SpawnedChild : public Child {
 public:
  explicit SpawnedChild(pid_t pid) : pid_(pid) {}
  bool HasEnded(int& exitCode) override {
    if (ended_) {
      exitCode = exitCode_;
      return true;
    }
    int status = 0;
    pid_t got = waitpid(pid_, &status, WNOHANG);
    if (got == 0) return false;
    ended_ = true;
    // A process ended by a signal reports 128 plus its number, as a shell does.
    exitCode_ = got < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    exitCode = exitCode_;
    return true;
  }

 private:
  pid_t pid_;
  bool ended_ = false;
  int exitCode_ = 0;
};

}  // namespace

bool Start(const std::wstring& application, const std::wstring& commandLine) {
  return Spawn(application, commandLine) != 0;
}

std::unique_ptr<Child> StartChild(const std::wstring& application, const std::wstring& commandLine) {
  pid_t pid = Spawn(application, commandLine);
  if (pid == 0) return nullptr;
  return std::make_unique<SpawnedChild>(pid);
}

}  // namespace process
