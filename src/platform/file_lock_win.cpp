// File locks on Windows: LockFileEx on a handle that is not inherited; the system releases the lock
// when the handle closes or the process ends.
#include "platform/file_lock.h"

#include <windows.h>

#include <thread>

namespace files {

namespace {

constexpr std::chrono::milliseconds kRetryPause{50};

class LockedHandle : public FileLock {
 public:
  explicit LockedHandle(HANDLE h) : h_(h) {}
  ~LockedHandle() override { CloseHandle(h_); }

 private:
  HANDLE h_;
};

}  // namespace

std::unique_ptr<FileLock> TakeFileLock(const std::wstring& path, std::chrono::milliseconds wait) {
  if (path.empty()) return nullptr;
  // Shared opening: the lock, not the share mode, is what excludes other holders.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  const auto end = std::chrono::steady_clock::now() + wait;
  for (;;) {
    OVERLAPPED at{};
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
      return std::make_unique<LockedHandle>(h);
    if (std::chrono::steady_clock::now() >= end) break;
    std::this_thread::sleep_for(kRetryPause);
  }
  CloseHandle(h);
  return nullptr;
}

}  // namespace files
