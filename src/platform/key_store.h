// Keys with string values: the registry on Windows; on Linux a file-backed store of the
// project's own (machine keys below the first $XDG_CONFIG_DIRS entry, user keys below
// $XDG_CONFIG_HOME, each key a folder whose values sit in its ".values" file).
#pragma once

#include <memory>
#include <string>

namespace key_store {

// Machine: HKEY_LOCAL_MACHINE in the 64-bit view; User: HKEY_CURRENT_USER.
enum class Root { Machine, User };

class Key {
 public:
  // Opens the key at `path` (levels separated by '\'). With `write`, full access is asked for,
  // which on the machine root only administrators have. Nullptr when the key cannot be opened.
  static std::unique_ptr<Key> Open(Root root, const std::wstring& path, bool write);

  virtual ~Key() = default;

  // Creates the subkey `name` with full access, or opens it when it is already there;
  // `created` says which. Nullptr when neither works.
  virtual std::unique_ptr<Key> CreateSubkey(const std::wstring& name, bool& created) = 0;

  // A string value (stored with its terminating null on Windows). False when not written.
  virtual bool SetString(const std::wstring& name, const std::wstring& value) = 0;

  // False when the value is missing or not a string.
  virtual bool GetString(const std::wstring& name, std::wstring& value) = 0;
};

}  // namespace key_store
