// Keys on Linux: a file-backed store. A key is a folder below the store's root, its string values
// live in the key's ".values" file (a GLib key file), and folder permissions decide who may write:
// the machine root sits in the system's configuration folder, which only administrators write.
#include "platform/key_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include <glib.h>

#include "platform/text.h"

namespace key_store {

namespace {

constexpr const char* kStoreFolder = "vorlund-keys";
constexpr const char* kValuesFile = ".values";
constexpr const char* kValuesGroup = "Values";

// The first entry of $XDG_CONFIG_DIRS (default /etc/xdg), or $XDG_CONFIG_HOME (default
// ~/.config); read at each call so that a changed environment is seen.
std::string RootFolder(Root root) {
  std::string base;
  if (root == Root::Machine) {
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::string list = dirs && dirs[0] ? dirs : "";
    base = list.substr(0, list.find(':'));
    if (base.empty() || base[0] != '/') base = "/etc/xdg";
  } else {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config && config[0] == '/') base = config;
    else if (home && home[0] == '/') base = std::string(home) + "/.config";
    else return std::string();
  }
  return base + "/" + kStoreFolder;
}

// One level of a key's name: never empty, ".", ".." or containing a folder separator.
bool IsKeyName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Names a key file accepts as keys.
bool IsValueName(const std::string& name) {
  return !name.empty() && name.find_first_of("=[]\n\r") == std::string::npos &&
         name.front() != ' ' && name.back() != ' ';
}

bool IsFolderAt(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Writable(const std::string& folder) { return faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0; }

class FileKey : public Key {
 public:
  explicit FileKey(std::string folder) : folder_(std::move(folder)) {}

  std::unique_ptr<Key> CreateSubkey(const std::wstring& name, bool& created) override {
    created = false;
    std::string sub = text::ToUtf8(name);
    if (!IsKeyName(sub)) return nullptr;
    std::string path = folder_ + "/" + sub;
    if (mkdir(path.c_str(), 0755) == 0) created = true;
    else if (errno != EEXIST || !IsFolderAt(path)) return nullptr;
    if (!Writable(path)) return nullptr;
    return std::make_unique<FileKey>(path);
  }

  bool SetString(const std::wstring& name, const std::wstring& value) override {
    std::string key = text::ToUtf8(name);
    if (!IsValueName(key)) return false;
    GKeyFile* file = Load();
    g_key_file_set_string(file, kValuesGroup, key.c_str(), text::ToUtf8(value).c_str());
    gsize size = 0;
    gchar* data = g_key_file_to_data(file, &size, nullptr);
    bool ok = g_file_set_contents_full(ValuesPath().c_str(), data, static_cast<gssize>(size),
                                       G_FILE_SET_CONTENTS_CONSISTENT, 0644, nullptr);
    g_free(data);
    g_key_file_free(file);
    return ok;
  }

  bool GetString(const std::wstring& name, std::wstring& value) override {
    std::string key = text::ToUtf8(name);
    if (!IsValueName(key)) return false;
    GKeyFile* file = Load();
    gchar* got = g_key_file_get_string(file, kValuesGroup, key.c_str(), nullptr);
    g_key_file_free(file);
    if (!got) return false;
    value = text::FromUtf8(got);
    g_free(got);
    return true;
  }

 private:
  std::string ValuesPath() const { return folder_ + "/" + kValuesFile; }

  // The key's values; empty when the file is missing or unreadable.
  GKeyFile* Load() const {
    GKeyFile* file = g_key_file_new();
    g_key_file_load_from_file(file, ValuesPath().c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr);
    return file;
  }

  std::string folder_;
};

}  // namespace

std::unique_ptr<Key> Key::Open(Root root, const std::wstring& path, bool write) {
  std::string folder = RootFolder(root);
  if (folder.empty()) return nullptr;
  std::string levels = text::ToUtf8(path);
  for (std::size_t start = 0; start <= levels.size();) {
    std::size_t cut = levels.find('\\', start);
    std::string level = levels.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    if (!IsKeyName(level)) return nullptr;
    folder += "/" + level;
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  if (!write) return IsFolderAt(folder) ? std::make_unique<FileKey>(folder) : nullptr;
  // The store has no keys that the system made beforehand: opening for writing makes the missing
  // levels, which on the machine root only an administrator can.
  if (g_mkdir_with_parents(folder.c_str(), 0755) != 0 || !IsFolderAt(folder) || !Writable(folder)) {
    return nullptr;
  }
  return std::make_unique<FileKey>(folder);
}

}  // namespace key_store
