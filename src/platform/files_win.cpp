// Files and folders on Windows: the kernel's file API with its share modes.
#include "platform/files.h"

#include <windows.h>

namespace files {

namespace {

// Carries out the file operations with Win32 calls, where the share mode given at opening decides
// who else may use a file. Replacing a file copies the source to a fixed name beside the target,
// then renames that over it. The copy and rename functions report failures through `error`, taken
// from GetLastError before another call can change it. The factories at the end return null or
// give the handle to an object that closes it when destroyed.
class Win32InputFile : public InputFile {
 public:
  explicit Win32InputFile(HANDLE h) : h_(h) {}
  ~Win32InputFile() override { CloseHandle(h_); }
  long Read(void* buffer, unsigned long size) override {
    DWORD got = 0;
    if (!::ReadFile(h_, buffer, size, &got, nullptr)) return -1;
    return static_cast<long>(got);
  }

 private:
  HANDLE h_;
};

class Win32ExclusiveFile : public ExclusiveFile {
 public:
  explicit Win32ExclusiveFile(HANDLE h) : h_(h) {}
  ~Win32ExclusiveFile() override { CloseHandle(h_); }
  bool Append(const std::string& bytes) override {
    // The returned position can itself equal INVALID_SET_FILE_POINTER, so only the last error
    // tells a real failure.
    if (SetFilePointer(h_, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR) {
      return false;
    }
    DWORD written = 0;
    // A write that took only part of the bytes counts as a failure, though that part stays in the
    // file.
    return ::WriteFile(h_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
  }

 private:
  HANDLE h_;
};

class Win32OutputFile : public OutputFile {
 public:
  Win32OutputFile(HANDLE h, std::int64_t size) : h_(h), size_(size) {}
  ~Win32OutputFile() override { Close(); }
  std::int64_t Size() const override { return size_; }
  bool Write(const void* data, std::size_t size) override {
    const char* p = static_cast<const char*>(data);
    while (h_ != INVALID_HANDLE_VALUE && size > 0) {
      // WriteFile takes a 32-bit count, so large data goes out in pieces of at most 256 MiB: 600
      // MiB becomes 256, 256 and 88.
      DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
      DWORD written = 0;
      if (!::WriteFile(h_, p, chunk, &written, nullptr) || written == 0) return false;
      p += written;
      size -= written;
    }
    // After Close this is false even for zero bytes.
    return h_ != INVALID_HANDLE_VALUE;
  }
  bool Close() override {
    if (h_ == INVALID_HANDLE_VALUE) return true;
    bool ok = CloseHandle(h_) != FALSE;
    // Marks the handle as closed, so that the destructor or a second Close does not close it
    // again.
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
  // The length at opening; Write does not change it.
  std::int64_t size_;
};

std::unique_ptr<ExclusiveFile> OpenUnshared(const std::wstring& path, DWORD disposition) {
  if (path.empty()) return nullptr;
  // Share mode 0 refuses every other opening for reading or writing, from this process too, until
  // the handle is closed.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32ExclusiveFile>(h);
}

}  // namespace

std::wstring NativePath(const std::wstring& path) { return path; }

bool PathExists(const std::wstring& path) {
  return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::wstring& path) {
  DWORD a = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the folder bit among them, so it must be ruled out
  // before that bit is tested.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::int64_t FileSize(const std::wstring& path) {
  if (path.empty()) return -1;
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened this way, so a folder gives -1.
  HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  LARGE_INTEGER size{};
  BOOL ok = GetFileSizeEx(h, &size);
  CloseHandle(h);
  return ok ? static_cast<std::int64_t>(size.QuadPart) : -1;
}

// DeleteFileW refuses folders by itself.
bool DeleteFileAt(const std::wstring& path) { return !path.empty() && DeleteFileW(path.c_str()); }

bool CreateFolder(const std::wstring& path) {
  return !path.empty() && CreateDirectoryW(path.c_str(), nullptr);
}

const long kAccessDeniedError = ERROR_ACCESS_DENIED;
const long kLockedError = ERROR_LOCK_VIOLATION;

bool CopyBeside(const std::wstring& source, const std::wstring& target, std::wstring& copy, long& error) {
  error = 0;
  copy.clear();
  if (source.empty() || target.empty()) {
    error = ERROR_PATH_NOT_FOUND;
    return false;
  }
  // `C:\App\run.exe` gives `C:\App\run.exe.new`. With the name fixed, a later copy meets any
  // leftover, and the FALSE below lets CopyFileW write over it.
  std::wstring temp = target + L".new";
  if (!CopyFileW(source.c_str(), temp.c_str(), FALSE)) {
    error = static_cast<long>(GetLastError());
    return false;
  }
  copy = temp;
  return true;
}

bool RenameFile(const std::wstring& from, const std::wstring& to, long& error) {
  error = 0;
  // Write-through: the rename lands only after the new bytes are on the disk.
  if (from.empty() || to.empty() ||
      !MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // With an empty path no system call was made, so GetLastError would hold an unrelated code.
    error = from.empty() || to.empty() ? ERROR_PATH_NOT_FOUND : static_cast<long>(GetLastError());
    return false;
  }
  return true;
}

// A running program cannot be overwritten or deleted, but it can be renamed: the file moves aside.
bool KeepAside(const std::wstring& path, const std::wstring& kept, long& error) {
  error = 0;
  // Without MOVEFILE_REPLACE_EXISTING the move fails when something is already at `kept`, so an
  // earlier file there is not lost.
  if (path.empty() || kept.empty() || !MoveFileExW(path.c_str(), kept.c_str(), MOVEFILE_WRITE_THROUGH)) {
    error = path.empty() || kept.empty() ? ERROR_PATH_NOT_FOUND : static_cast<long>(GetLastError());
    return false;
  }
  return true;
}

bool ReplaceFileWithCopy(const std::wstring& source, const std::wstring& target, long& error) {
  std::wstring copy;
  if (!CopyBeside(source, target, copy, error)) return false;
  if (!RenameFile(copy, target, error)) {
    // The result is ignored and `error` keeps the rename's code.
    DeleteFileW(copy.c_str());
    return false;
  }
  return true;
}

void RemoveCopyLeftovers(const std::wstring& target) {
  // A copy still being written is held open without delete sharing, so this fails for it.
  if (!target.empty()) DeleteFileW((target + L".new").c_str());
}

bool MakeExecutable(const std::wstring&) { return true; }

bool SamePath(const std::wstring& a, const std::wstring& b) {
  // TRUE ignores case, so `C:\App` equals `c:\app`. Only the text is compared: `C:/App` is a
  // different path here.
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool ListFolder(const std::wstring& folder, const std::function<void(const std::wstring&)>& visit) {
  if (folder.empty()) return false;
  // `*.*` also matches names without a dot.
  std::wstring pattern = folder + L"\\*.*";
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  // FindFirstFileW has already filled in the first entry, so it is visited before the next one is
  // asked for.
  do {
    visit(data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return true;
}

std::unique_ptr<InputFile> InputFile::Open(const std::wstring& path) {
  if (path.empty()) return nullptr;
  // Sharing only reads makes this fail while another opener holds the file for writing, as an
  // OutputFile does.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32InputFile>(h);
}

std::unique_ptr<OutputFile> OutputFile::OpenForAppend(const std::wstring& path) {
  if (path.empty()) return nullptr;
  // OPEN_ALWAYS creates a missing file and keeps the content of an existing one.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size{};
  LARGE_INTEGER zero{};
  // A new handle starts at position 0; without the move to the end, writes would go over the
  // existing content.
  if (!GetFileSizeEx(h, &size) || !SetFilePointerEx(h, zero, nullptr, FILE_END)) {
    CloseHandle(h);
    return nullptr;
  }
  return std::make_unique<Win32OutputFile>(h, static_cast<std::int64_t>(size.QuadPart));
}

std::unique_ptr<ExclusiveFile> ExclusiveFile::OpenExisting(const std::wstring& path) {
  return OpenUnshared(path, OPEN_EXISTING);
}

std::unique_ptr<ExclusiveFile> ExclusiveFile::Create(const std::wstring& path) {
  // CREATE_ALWAYS empties an existing file, but only once the opening succeeds, so a file held by
  // another opener keeps its content.
  return OpenUnshared(path, CREATE_ALWAYS);
}

}  // namespace files
