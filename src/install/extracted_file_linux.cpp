// Extracted files on Linux: a temporary file beside the target, renamed over it when complete.
#include "install/extracted_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/text.h"

namespace extracted_file {

namespace {

constexpr unsigned long kDosReadOnly = 0x01;

// Owns the descriptor and the temporary file; unless Finish renames it, the destructor unlinks it,
// so dropping the object abandons the entry.
class LinuxPendingFile : public PendingFile {
 public:
  LinuxPendingFile(int fd, std::string temp, std::string target)
      : fd_(fd), temp_(std::move(temp)), target_(std::move(target)) {}
  ~LinuxPendingFile() override {
    if (fd_ >= 0) close(fd_);
    if (!finished_) unlink(temp_.c_str());
  }

  bool Write(const void* data, std::size_t size) override {
    const char* bytes = static_cast<const char*>(data);
    // write may take fewer bytes than asked: when 4096 of 16384 go out, the loop comes back for
    // the other 12288.
    while (size > 0) {
      ssize_t n = write(fd_, bytes, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  bool Finish(std::int64_t unixTime, unsigned long dosAttributes) override {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(unixTime);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    mode_t mode = (dosAttributes & kDosReadOnly) ? 0444 : 0644;
    // Set before the rename, so the target never appears without them.
    bool ok = futimens(fd_, times) == 0 && fchmod(fd_, mode) == 0;
    // close comes first so that it runs even after a failure above; the -1 keeps the destructor
    // from closing it again.
    ok = close(fd_) == 0 && ok;
    fd_ = -1;
    finished_ = ok && rename(temp_.c_str(), target_.c_str()) == 0;
    return finished_;
  }

 private:
  int fd_;
  std::string temp_;
  std::string target_;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<PendingFile> PendingFile::Begin(const std::wstring& target) {
  std::string to = text::ToUtf8(target);
  // The same folder lets rename replace the target in one step; the process id keeps two processes
  // apart.
  std::string temp = to + ".part-" + std::to_string(getpid());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  return std::make_unique<LinuxPendingFile>(fd, temp, to);
}

}  // namespace extracted_file
