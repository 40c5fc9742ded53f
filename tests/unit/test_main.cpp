// Test entry: every run gets its own application data, desktop and menu folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "platform/shell_folders.h"
#include "platform/text.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace test_support {

namespace {

// Empty until main assigns it. A ScratchFolder built earlier, say by a global object, would
// therefore get a path relative to the working directory.
fs::path& RunFolder() {
  static fs::path folder;
  return folder;
}

}  // namespace

fs::path FsPath(const std::wstring& path) {
#ifdef _WIN32
  return fs::path(path);
#else
  // Product paths use backslashes, which are ordinary characters in a Linux file name; without the
  // swap "a\b" would name one file instead of b inside a.
  std::wstring native = path;
  for (wchar_t& c : native) {
    if (c == L'\\') c = L'/';
  }
  return fs::path(text::ToUtf8(native));
#endif
}

std::wstring WidePath(const fs::path& path) {
#ifdef _WIN32
  return path.wstring();
#else
  return text::FromUtf8(path.string());
#endif
}

ScratchFolder::ScratchFolder() {
  static int counter = 0;
  // The counter only grows, so two scratch folders alive in one test, or a later one, do not share
  // a path.
  path_ = RunFolder() / ("scratch-" + std::to_string(++counter));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // A test may have taken write permission from its folder, and entries in such a folder cannot be
  // deleted on Linux. Both calls take an error code because a destructor must not throw.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::wstring ScratchFolder::File(const std::wstring& name) const { return WidePath(path_ / FsPath(name)); }

FILE* OpenFile(const std::wstring& path, const char* mode) {
#ifdef _WIN32
  return _wfopen(path.c_str(), text::FromUtf8(mode).c_str());
#else
  return std::fopen(FsPath(path).c_str(), mode);
#endif
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  FILE* f = OpenFile(path, "wb");
  // A failed ASSERT returns from this helper only; the calling test carries on and is marked as
  // failed.
  ASSERT_NE(f, nullptr) << text::ToUtf8(path);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string ReadBytes(const std::wstring& path) {
  std::string out;
  FILE* f = OpenFile(path, "rb");
  // A missing file and an empty one give the same result, so callers that care must check
  // existence separately.
  if (!f) return out;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), f)) > 0;) out.append(buffer, n);
  std::fclose(f);
  return out;
}

std::wstring AppDataForTests() { return shell_folders::AppData(); }

}  // namespace test_support

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::random_device seed;
  std::string name = "vorlund-unit-" + std::to_string(seed());
#ifdef _WIN32
  test_support::RunFolder() = fs::temp_directory_path() / name;
#else
  // On the disk, not in a RAM file system: the trash and file locks behave as for a player.
  const char* base = std::getenv("VORLUND_TEST_TMP");
  test_support::RunFolder() = fs::path(base ? base : "/var/tmp") / name;
#endif
  // The folders and the environment have to be in place before RUN_ALL_TESTS, since code under
  // test looks them up while the tests run.
  fs::create_directories(test_support::RunFolder());
#ifndef _WIN32
  fs::path home = test_support::RunFolder() / "home";
  fs::create_directories(home / "Desktop");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  // The machine key store: a folder of the run instead of the system's.
  setenv("XDG_CONFIG_DIRS", (test_support::RunFolder() / "etc-xdg").c_str(), 1);
#endif
  int result = RUN_ALL_TESTS();
  std::error_code ignored;
  // The result is already taken, so a folder that cannot be removed does not turn a passing run
  // into a failing one.
  fs::remove_all(test_support::RunFolder(), ignored);
  return result;
}
