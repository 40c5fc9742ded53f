// Private-profile files on Linux: IniText over the file, which is UTF-8 (the locale's text) unless
// it starts with a UTF-8 or UTF-16LE byte-order mark; an edit is written in the file's own form.
#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/ini_text.h"
#include "platform/text.h"

namespace profile {

namespace {

enum class Encoding { Utf8, Utf8Bom, Utf16Le };

const std::string kUtf8Bom = "\xEF\xBB\xBF";
const std::string kUtf16Bom = "\xFF\xFE";

// Reads the whole file; false with errno set when it cannot be read.
bool ReadAll(const std::string& path, std::string& bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EISDIR;
    return false;
  }
  char chunk[65536];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof(chunk));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int saved = errno;
      close(fd);
      errno = saved;
      return false;
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  return true;
}

std::wstring Decode(const std::string& bytes, Encoding& encoding) {
  if (bytes.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0) {
    encoding = Encoding::Utf8Bom;
    return text::FromUtf8(bytes.substr(kUtf8Bom.size()));
  }
  if (bytes.compare(0, kUtf16Bom.size(), kUtf16Bom) == 0) {
    encoding = Encoding::Utf16Le;
    std::wstring out;
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    for (std::size_t i = 0; i < units.size(); ++i) {
      char32_t c = units[i];
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
          units[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
      }
      out += static_cast<wchar_t>(c);
    }
    return out;
  }
  encoding = Encoding::Utf8;
  return text::FromUtf8(bytes);
}

std::string Encode(const std::wstring& content, Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8Bom: return kUtf8Bom + text::ToUtf8(content);
    case Encoding::Utf16Le: return kUtf16Bom + text::ToUtf16Le(content);
    case Encoding::Utf8: break;
  }
  return text::ToUtf8(content);
}

// Writes beside the file and renames over it, so a failed write never leaves half a file.
bool Replace(const std::string& path, const std::string& bytes, mode_t mode) {
  std::string temp = path + ".tmp-" + std::to_string(getpid());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.c_str(), path.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

}  // namespace

std::wstring ReadString(const std::wstring& section, const std::wstring& key,
                        const std::wstring& defaultValue, const std::wstring& path) {
  std::wstring fallback = defaultValue;
  while (!fallback.empty() && fallback.back() == L' ') fallback.pop_back();
  std::string bytes;
  if (path.empty() || !ReadAll(text::ToUtf8(files::NativePath(path)), bytes)) {
    return text::CutToUtf16Units(fallback, 259);
  }
  Encoding encoding;
  std::wstring value;
  if (!IniText(Decode(bytes, encoding)).Find(section, key, value)) value = fallback;
  return text::CutToUtf16Units(value, 259);
}

bool WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                 const std::wstring& path) {
  if (path.empty()) return false;
  std::string osPath = text::ToUtf8(files::NativePath(path));
  std::string bytes;
  Encoding encoding = Encoding::Utf8;
  mode_t mode = 0644;
  if (ReadAll(osPath, bytes)) {
    // A read-only file keeps its content, for every user: no owner write bit means read-only,
    // as the read-only attribute does on Windows.
    struct stat st {};
    if (stat(osPath.c_str(), &st) != 0 || !(st.st_mode & S_IWUSR) || access(osPath.c_str(), W_OK) != 0) {
      return false;
    }
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return false;
  }
  IniText ini(Decode(bytes, encoding));
  ini.Set(section, key, value);
  return Replace(osPath, Encode(ini.Content(), encoding), mode);
}

}  // namespace profile

