// Small helpers the unit tests share: scratch folders and whole-file bytes.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

std::filesystem::path FsPath(const std::wstring& path);
std::wstring WidePath(const std::filesystem::path& path);

// A fresh folder below the test run's scratch folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  std::wstring Path() const { return WidePath(path_); }
  std::wstring File(const std::wstring& name) const;  // a path inside, native separators

 private:
  std::filesystem::path path_;
};

void WriteBytes(const std::wstring& path, const std::string& bytes);
std::string ReadBytes(const std::wstring& path);  // empty when missing

// The application data folder the run uses (a scratch folder on Linux, the prefix's on Windows).
std::wstring AppDataForTests();

}  // namespace test_support
