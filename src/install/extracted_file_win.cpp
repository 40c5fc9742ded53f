// Extracted files on Windows: a temporary file beside the target, moved over it when complete.
#include "install/extracted_file.h"

#include <windows.h>

namespace extracted_file {

namespace {

// The attribute bits a file may be created with (read-only, hidden, system, archive).
constexpr DWORD kFileAttributeBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                     FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

FILETIME ToFileTime(std::int64_t unixTime) {
  // FILETIME counts 100-nanosecond ticks from 1601, which is 11644473600 seconds before 1970: a
  // unixTime of 0 becomes 116444736000000000, split below into two 32-bit halves.
  ULONGLONG ticks = static_cast<ULONGLONG>(unixTime + 11644473600LL) * 10000000ULL;
  FILETIME t;
  t.dwLowDateTime = static_cast<DWORD>(ticks);
  t.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return t;
}

class WinPendingFile : public PendingFile {
 public:
  WinPendingFile(HANDLE h, std::wstring temp, std::wstring target)
      : h_(h), temp_(std::move(temp)), target_(std::move(target)) {}
  ~WinPendingFile() override {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    if (!finished_) {
      // DeleteFileW refuses a read-only file, so the attributes are cleared first.
      SetFileAttributesW(temp_.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(temp_.c_str());
    }
  }

  bool Write(const void* data, std::size_t size) override {
    DWORD written = 0;
    // A short write counts as a failure, since written must equal the full size.
    return WriteFile(h_, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
  }

  bool Finish(std::int64_t unixTime, unsigned long dosAttributes) override {
    FILETIME t = ToFileTime(unixTime);
    bool ok = SetFileTime(h_, &t, &t, &t) != FALSE;
    // The handle was opened without sharing, so it must be closed before the move, even when
    // SetFileTime failed.
    ok = CloseHandle(h_) && ok;
    h_ = INVALID_HANDLE_VALUE;
    finished_ = ok && MoveFileExW(temp_.c_str(), target_.c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    DWORD attributes = dosAttributes & kFileAttributeBits;
    // Set only after the move, and a failure here does not change the result. With none of the
    // four bits left, as for 0x10, the file gets FILE_ATTRIBUTE_NORMAL.
    if (finished_) SetFileAttributesW(target_.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
    return finished_;
  }

 private:
  HANDLE h_;
  std::wstring temp_;
  std::wstring target_;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<PendingFile> PendingFile::Begin(const std::wstring& target) {
  std::wstring temp = target + L".part";
  // CREATE_ALWAYS empties a .part file left by an earlier run, and share mode 0 keeps others from
  // opening it meanwhile.
  HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<WinPendingFile>(h, temp, target);
}

}  // namespace extracted_file
