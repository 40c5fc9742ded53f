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
