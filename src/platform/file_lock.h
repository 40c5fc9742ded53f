// An exclusive lock on a file that the system releases when its holder ends, however it ends.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace files {

class FileLock {
 public:
  virtual ~FileLock() = default;  // releases the lock
};

// The file a lock is taken on, opened (created when missing) for locking; the platform's part.
class LockFile : public FileLock {
 public:
  static std::unique_ptr<LockFile> Open(const std::wstring& path);  // null when it cannot be opened
  // One try, without waiting; false while another process holds the lock.
  virtual bool TryLock() = 0;
};

// Takes the lock of the file at `path`, creating the file when missing. Tries again until `wait`
// has passed while another process holds it; null when it could not be taken. The lock is not
// handed on to processes this one starts.
std::unique_ptr<FileLock> TakeFileLock(const std::wstring& path, std::chrono::milliseconds wait);

}  // namespace files
