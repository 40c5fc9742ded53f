// Linux: the walk of the cache folder, relative to each folder's descriptor; links are removed as
// links and never entered (O_NOFOLLOW), so nothing outside the folder is touched.
#include "mainwnd/cache_cleaning.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/debug_output.h"
#include "platform/text.h"

namespace cache_cleaning {

namespace {

bool Skipped(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || strcasecmp(name, "desktop.ini") == 0;
}

// Opens the folder `name` below `at` for reading, never through a link: the entry may have been
// swapped for one since it was looked at. A folder without read, write or search permission for
// its owner is what keeps its contents here: that is cleared first, as a read-only attribute is,
// on the folder the descriptor holds (the descriptor's /proc name, since fchmod refuses an O_PATH
// descriptor and one for reading cannot be had without the read bit).
int OpenFolderForCleaning(int at, const char* name) {
  const int held = openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (held < 0) return -1;
  struct stat st {};
  if (fstat(held, &st) == 0 && (st.st_mode & S_IRWXU) != S_IRWXU) {
    const std::string self = "/proc/self/fd/" + std::to_string(held);
    chmod(self.c_str(), (st.st_mode & 07777) | S_IRWXU);
  }
  const int folder = openat(held, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  close(held);
  return folder;
}

// Empties the folder open as `fd` (taken over), whose full path is `path`.
void CleanOpenFolder(int fd, const std::string& path, DebugOutputBuffer& out) {
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return;
  }
  const int at = dirfd(dir);
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (Skipped(name)) continue;
    bool folder = entry->d_type == DT_DIR;
    struct stat st {};
    if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN) {
      folder = fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    }
    if (!folder) {
      // Files, and links of any kind: the entry itself goes; a file's own write bit does not
      // keep it from being deleted here.
      if (unlinkat(at, name, 0) == 0) {
        out.Add(lines::Cleaning(text::FromUtf8(name)));
      } else {
        out.Add(lines::DeleteFailed(text::FromUtf8(name), errno));
      }
      continue;
    }
    std::string full = path + "/" + name;
    out.Add(lines::Cleaning(text::FromUtf8(full)));
    int sub = OpenFolderForCleaning(at, name);
    if (sub >= 0) CleanOpenFolder(sub, full, out);
    unlinkat(at, name, AT_REMOVEDIR);  // stays when something is left inside
  }
  closedir(dir);
}

}  // namespace

// A line per deleted file: written in large pieces, so that writing them does not cost as much
// as the deleting.
bool CleanFolder(const std::wstring& path) {
  DebugOutputBuffer out;
  out.Add(lines::Cleaning(path));
  std::string native = text::ToUtf8(path);
  int fd = open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  CleanOpenFolder(fd, native, out);
  return true;
}

}  // namespace cache_cleaning
