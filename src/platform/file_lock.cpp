// The wait for a file lock, the same on every platform: one try after another until the time is up.
#include "platform/file_lock.h"

#include <thread>

namespace files {

namespace {
constexpr std::chrono::milliseconds kRetryPause{50};
}  // namespace

std::unique_ptr<FileLock> TakeFileLock(const std::wstring& path, std::chrono::milliseconds wait) {
  std::unique_ptr<LockFile> file = LockFile::Open(path);
  if (!file) return nullptr;
  const auto end = std::chrono::steady_clock::now() + wait;
  while (!file->TryLock()) {
    if (std::chrono::steady_clock::now() >= end) return nullptr;
    std::this_thread::sleep_for(kRetryPause);
  }
  return file;
}

}  // namespace files
