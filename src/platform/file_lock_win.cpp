// File locks on Windows: LockFileEx on a handle that is not inherited; the system releases the lock
// when the handle closes or the process ends.
#include "platform/file_lock.h"

#include <windows.h>

namespace files {

namespace {

class LockedHandle : public LockFile {
 public:
  explicit LockedHandle(HANDLE h) : h_(h) {}
  ~LockedHandle() override { CloseHandle(h_); }
  bool TryLock() override {
    OVERLAPPED at{};
    return LockFileEx(h_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != FALSE;
  }

 private:
  HANDLE h_;
};

}  // namespace

std::unique_ptr<LockFile> LockFile::Open(const std::wstring& path) {
  if (path.empty()) return nullptr;
  // Shared opening: the lock, not the share mode, is what excludes other holders.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  return h == INVALID_HANDLE_VALUE ? nullptr : std::make_unique<LockedHandle>(h);
}

}  // namespace files
