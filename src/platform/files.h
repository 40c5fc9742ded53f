// Files and folders: the few operations the system needs, with the platform's own semantics.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace files {

// Paths are built with backslashes in shared code; this gives the form the OS takes
// (the same text on Windows, '/' for '\' on Linux).
std::wstring NativePath(const std::wstring& path);

// The part after the last path separator.
inline std::wstring FileNameOf(const std::wstring& path) {
  std::size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

bool PathExists(const std::wstring& path);  // a file or a folder
bool IsFolder(const std::wstring& path);
std::int64_t FileSize(const std::wstring& path);  // -1 when the file is missing or cannot be opened
bool DeleteFileAt(const std::wstring& path);
bool CreateFolder(const std::wstring& path);  // one level; true when it was created

// Copies `source` over `target` without ever leaving a half-written target: the bytes go to a
// file beside the target, which then replaces it in one rename. False with the system's error
// code in `error` when anything fails; the target then keeps its old content.
bool ReplaceFileWithCopy(const std::wstring& source, const std::wstring& target, long& error);

// The two steps of ReplaceFileWithCopy: a whole copy of `source` on the disk beside `target` (its
// path in `copy`), and a rename that replaces the file at `to` (a running program may be renamed,
// though on Windows not replaced).
bool CopyBeside(const std::wstring& source, const std::wstring& target, std::wstring& copy, long& error);
bool RenameFile(const std::wstring& from, const std::wstring& to, long& error);

// Gives the file at `path` the name `kept` (nothing may be there) and frees `path` for a file that
// replaces it: a second name on Linux, so `path` never goes missing; a rename on Windows, where a
// running program cannot be replaced but can be moved aside.
bool KeepAside(const std::wstring& path, const std::wstring& kept, long& error);

// Deletes what an interrupted ReplaceFileWithCopy left beside `target`, unless a copy that is
// still running writes it.
void RemoveCopyLeftovers(const std::wstring& target);

// The system's error code for a refused access (5 on Windows, EACCES on Linux).
extern const long kAccessDeniedError;
// The system's error code for a lock another process holds (33 on Windows, EWOULDBLOCK on Linux).
extern const long kLockedError;

// Lets the file be started as a program (Linux: the execute bits; nothing to do on Windows).
bool MakeExecutable(const std::wstring& path);

// Whether two paths name the same place by the platform's rule for names (Windows ignores case).
bool SamePath(const std::wstring& a, const std::wstring& b);

// Lists a folder the way the platform's search does: "." and ".." included.
// False when the search cannot start (folder missing or unreadable).
bool ListFolder(const std::wstring& folder, const std::function<void(const std::wstring&)>& visit);

// A file opened for reading, shared with other readers, only if it exists.
class InputFile {
 public:
  static std::unique_ptr<InputFile> Open(const std::wstring& path);
  virtual ~InputFile() = default;
  // Bytes read (0 at the end), or -1 on a read error.
  virtual long Read(void* buffer, unsigned long size) = 0;
};

// A file opened for writing at its end, created when missing, never emptied.
class OutputFile {
 public:
  static std::unique_ptr<OutputFile> OpenForAppend(const std::wstring& path);
  virtual ~OutputFile() = default;
  virtual std::int64_t Size() const = 0;  // the file's length when it was opened
  virtual bool Write(const void* data, std::size_t size) = 0;
  virtual bool Close() = 0;  // false when the bytes could not all be written
};

// A file opened for reading and writing that no other opener may hold at the same time.
class ExclusiveFile {
 public:
  // Opens an existing file; fails when it is missing or held by another opener.
  static std::unique_ptr<ExclusiveFile> OpenExisting(const std::wstring& path);
  // Creates the file, emptying one of that name; fails when another opener holds it.
  static std::unique_ptr<ExclusiveFile> Create(const std::wstring& path);
  virtual ~ExclusiveFile() = default;
  // Appends all bytes at the end of the file; false on any error.
  virtual bool Append(const std::string& bytes) = 0;
};

}  // namespace files
