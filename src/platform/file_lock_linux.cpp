// File locks on Linux: flock on a descriptor closed on exec, released by the kernel with the process.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/text.h"

namespace files {

namespace {

class FlockFile : public LockFile {
 public:
  explicit FlockFile(int fd) : fd_(fd) {}
  ~FlockFile() override { close(fd_); }
  bool TryLock() override { return flock(fd_, LOCK_EX | LOCK_NB) == 0; }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<LockFile> LockFile::Open(const std::wstring& path) {
  if (path.empty()) return nullptr;
  const int fd = open(text::ToUtf8(NativePath(path)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  return fd < 0 ? nullptr : std::make_unique<FlockFile>(fd);
}

}  // namespace files
