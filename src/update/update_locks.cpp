// The update's locks in the cache folder.
#include "update/update_locks.h"

#include <string>

#include "local/layout.h"
#include "platform/files.h"

namespace {

std::wstring LockPath(const wchar_t* name) {
  const std::wstring cache = files::NativePath(layout::CacheFolder());
  if (!files::IsFolder(cache)) files::CreateFolder(cache);
  return files::NativePath(cache + L"\\" + name);
}

}  // namespace

std::unique_ptr<files::FileLock> TakeUpdateRunLock(std::chrono::milliseconds wait) {
  return files::TakeFileLock(LockPath(L"update.lock"), wait);
}

std::unique_ptr<files::FileLock> TakeHandOverLock(std::chrono::milliseconds wait) {
  return files::TakeFileLock(LockPath(L"handover.lock"), wait);
}

std::unique_ptr<files::FileLock> TakeLocksForUpdateRun() {
  std::unique_ptr<files::FileLock> run = TakeUpdateRunLock(std::chrono::milliseconds(0));
  if (!run) return nullptr;
  // Only tried: a hand-over takes it at its start, so holding it would keep one from starting.
  if (!TakeHandOverLock(kHandOverLockWait)) return nullptr;
  return run;
}
