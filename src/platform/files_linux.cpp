// Files and folders on Linux: POSIX calls; advisory locks stand in for the Windows share modes.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/text.h"

namespace files {

namespace {

// Carries out the file operations with POSIX calls, on paths that OsPath has turned into UTF-8
// with forward slashes. Replacing a file takes two stages: CopyBeside writes and syncs a whole
// temporary file next to the target, then RenameFile swaps it in. The temporary name ends in the
// writer's process id, which RemoveCopyLeftovers reads back to tell an abandoned copy from one in
// progress. The factories at the end check what they opened, then give the descriptor to an object
// that closes it when destroyed.
std::string OsPath(const std::wstring& path) { return text::ToUtf8(NativePath(path)); }

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  ~PosixInputFile() override { close(fd_); }
  // A read that a signal interrupts is started again. Fewer bytes than `size` can come back before
  // the end, so only 0 means the end.
  long Read(void* buffer, unsigned long size) override {
    ssize_t n;
    do {
      n = read(fd_, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : static_cast<long>(n);
  }

 private:
  int fd_;
};

class PosixExclusiveFile : public ExclusiveFile {
 public:
  explicit PosixExclusiveFile(int fd) : fd_(fd) {}
  ~PosixExclusiveFile() override { close(fd_); }  // closing drops the lock
  // The descriptor is opened without O_APPEND, hence the seek. write may take only part of the
  // bytes, so the loop goes on from where it stopped; after a failure the part already written
  // stays in the file.
  bool Append(const std::string& bytes) override {
    if (lseek(fd_, 0, SEEK_END) < 0) return false;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      ssize_t n = write(fd_, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
};

class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(int fd, std::int64_t size) : fd_(fd), size_(size) {}
  ~PosixOutputFile() override { Close(); }
  std::int64_t Size() const override { return size_; }
  bool Write(const void* data, std::size_t size) override {
    const char* p = static_cast<const char*>(data);
    while (fd_ >= 0 && size > 0) {
      ssize_t n = write(fd_, p, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    // After Close this is false even for zero bytes.
    return fd_ >= 0;
  }
  bool Close() override {
    if (fd_ < 0) return true;
    bool ok = close(fd_) == 0;
    // Cleared whatever close reported: the number may soon belong to another file, which the
    // destructor must not close.
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
  // The length at opening; Write does not change it.
  std::int64_t size_;
};

// Opens and takes the exclusive lock without waiting; only then may a create empty the file,
// so a file that another writer holds is never truncated under it.
std::unique_ptr<ExclusiveFile> OpenLocked(const std::wstring& path, int flags, bool empty) {
  int fd = open(OsPath(path).c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  struct stat st {};
  // LOCK_NB makes a held lock fail at once instead of waiting. flock belongs to the opened
  // descriptor, so a second opening within this same process is refused too.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return nullptr;
  }
  if (empty && ftruncate(fd, 0) != 0) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<PosixExclusiveFile>(fd);
}

}  // namespace

std::wstring NativePath(const std::wstring& path) {
  std::wstring out = path;
  std::replace(out.begin(), out.end(), L'\\', L'/');
  return out;
}

bool PathExists(const std::wstring& path) {
  struct stat st {};
  // stat follows links, so a link whose target is gone counts as missing.
  return !path.empty() && stat(OsPath(path).c_str(), &st) == 0;
}

bool IsFolder(const std::wstring& path) {
  struct stat st {};
  return !path.empty() && stat(OsPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::int64_t FileSize(const std::wstring& path) {
  struct stat st {};
  if (path.empty() || stat(OsPath(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool DeleteFileAt(const std::wstring& path) {
  // IsFolder looks through links, so a link to a folder is refused as well; for a link to a file,
  // only the link goes.
  return !path.empty() && !IsFolder(path) && unlink(OsPath(path).c_str()) == 0;
}

bool CreateFolder(const std::wstring& path) {
  return !path.empty() && mkdir(OsPath(path).c_str(), 0755) == 0;
}

const long kAccessDeniedError = EACCES;
const long kLockedError = EWOULDBLOCK;

bool CopyBeside(const std::wstring& source, const std::wstring& target, std::wstring& copy, long& error) {
  error = 0;
  copy.clear();
  if (source.empty() || target.empty()) {
    error = ENOENT;
    return false;
  }
  // In process 4321 the target `/opt/app/run` gives `/opt/app/run.new-4321`. Staying in the
  // target's folder lets a plain rename put the copy in place.
  std::string temp = OsPath(target) + ".new-" + std::to_string(getpid());
  int in = open(OsPath(source).c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = errno;
    return false;
  }
  int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (out < 0) {
    error = errno;
    close(in);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = read(in, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    // write may take less than it is offered: of 65536 bytes, if the first call takes 40000, the
    // next offers the remaining 25536 from buffer + 40000.
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t w = write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      ok = w > 0;
      if (ok) done += w;
    }
    if (!ok) break;
  }
  // Saved before close(in), which could change errno.
  if (!ok) error = errno;
  close(in);
  // fchmod sets the full 0755, which the umask may have narrowed at opening. fsync puts the bytes
  // on the disk before the rename can give them the target's name; otherwise a crash could leave
  // that name on an incomplete file.
  if (ok && (fchmod(out, 0755) != 0 || fsync(out) != 0)) {
    ok = false;
    error = errno;
  }
  // The descriptor is closed in any case, but an earlier error is the one reported.
  if (close(out) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  copy = text::FromUtf8(temp);
  return true;
}

bool RenameFile(const std::wstring& from, const std::wstring& to, long& error) {
  error = 0;
  // rename replaces an existing file at `to` in one step, and fails when the two paths are on
  // different file systems.
  if (from.empty() || to.empty() || rename(OsPath(from).c_str(), OsPath(to).c_str()) != 0) {
    error = from.empty() || to.empty() ? ENOENT : errno;
    return false;
  }
  return true;
}

// A second name for the file: the install path never goes missing, and the rename that follows
// replaces it in one step.
bool KeepAside(const std::wstring& path, const std::wstring& kept, long& error) {
  error = 0;
  if (path.empty() || kept.empty()) {
    error = ENOENT;
    return false;
  }
  if (link(OsPath(path).c_str(), OsPath(kept).c_str()) == 0) return true;
  // RenameFile would replace a file already at `kept`, so this case must not reach the fallback
  // below.
  if (errno == EEXIST) {
    error = errno;
    return false;
  }
  return RenameFile(path, kept, error);  // a file system without hard links
}

bool ReplaceFileWithCopy(const std::wstring& source, const std::wstring& target, long& error) {
  std::wstring copy;
  if (!CopyBeside(source, target, copy, error)) return false;
  if (!RenameFile(copy, target, error)) {
    // The deletion leaves `error` alone, so the caller still gets the rename's code.
    DeleteFileAt(copy);
    return false;
  }
  return true;
}

void RemoveCopyLeftovers(const std::wstring& target) {
  std::string to = OsPath(target);
  std::size_t cut = to.rfind('/');
  if (to.empty() || cut == std::string::npos) return;
  std::string folder = to.substr(0, cut);
  // For `/opt/app/run` the folder is `/opt/app` and the prefix `run.new-`; `run.new-4321` then
  // leaves the digits 4321, while `run.new-old` is passed over. The folder is empty for a target
  // directly under the root.
  std::string prefix = to.substr(cut + 1) + ".new-";
  DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string digits = name.substr(prefix.size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    // The temporary file is named after the process writing it: leave a living writer's alone.
    long pid = std::strtol(digits.c_str(), nullptr, 10);
    // Signal 0 sends nothing and only asks whether the process exists; EPERM means it does, under
    // another user. A name with this process's own id counts as a leftover.
    if (pid != getpid() && pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
    unlinkat(dirfd(dir), name.c_str(), 0);
  }
  closedir(dir);
}

bool MakeExecutable(const std::wstring& path) {
  struct stat st {};
  std::string os = OsPath(path);
  // The mask drops the file type from st_mode and keeps the permission bits: 0644 becomes 0755.
  return !path.empty() && stat(os.c_str(), &st) == 0 &&
         chmod(os.c_str(), (st.st_mode & 07777) | S_IXUSR | S_IXGRP | S_IXOTH) == 0;
}

// Only the text is compared: `a\b` equals `a/b`, but case matters and links or `..` are not
// resolved.
bool SamePath(const std::wstring& a, const std::wstring& b) { return NativePath(a) == NativePath(b); }

bool ListFolder(const std::wstring& folder, const std::function<void(const std::wstring&)>& visit) {
  if (folder.empty()) return false;
  DIR* dir = opendir(OsPath(folder).c_str());
  if (!dir) return false;
  while (dirent* entry = readdir(dir)) visit(text::FromUtf8(entry->d_name));
  closedir(dir);
  return true;
}

std::unique_ptr<InputFile> InputFile::Open(const std::wstring& path) {
  if (path.empty()) return nullptr;
  int fd = open(OsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  // Linux lets a folder be opened for reading, so it has to be turned away here.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<PosixInputFile>(fd);
}

std::unique_ptr<OutputFile> OutputFile::OpenForAppend(const std::wstring& path) {
  if (path.empty()) return nullptr;
  // O_APPEND puts each write at the current end, even if another process has lengthened the file
  // meanwhile.
  int fd = open(OsPath(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<PosixOutputFile>(fd, static_cast<std::int64_t>(st.st_size));
}

std::unique_ptr<ExclusiveFile> ExclusiveFile::OpenExisting(const std::wstring& path) {
  if (path.empty()) return nullptr;
  return OpenLocked(path, O_RDWR, false);
}

std::unique_ptr<ExclusiveFile> ExclusiveFile::Create(const std::wstring& path) {
  if (path.empty()) return nullptr;
  // O_TRUNC is left out because open would apply it before the lock is held.
  return OpenLocked(path, O_RDWR | O_CREAT, true);
}

}  // namespace files
