// File locks on Linux: flock on a descriptor closed on exec, released by the kernel with the process.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/files.h"
#include "platform/text.h"

namespace files {

namespace {

constexpr std::chrono::milliseconds kRetryPause{50};

class FlockLock : public FileLock {
 public:
  explicit FlockLock(int fd) : fd_(fd) {}
  ~FlockLock() override { close(fd_); }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<FileLock> TakeFileLock(const std::wstring& path, std::chrono::milliseconds wait) {
  if (path.empty()) return nullptr;
  const int fd = open(text::ToUtf8(NativePath(path)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return nullptr;
  const auto end = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return std::make_unique<FlockLock>(fd);
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= end) break;
    std::this_thread::sleep_for(kRetryPause);
  }
  close(fd);
  return nullptr;
}

}  // namespace files
