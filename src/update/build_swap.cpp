// The swap of the installed build for a new one.
#include "update/build_swap.h"

#include <chrono>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"

namespace {

// The system may hold a file a moment longer after a program that used it ended.
constexpr std::chrono::seconds kHeldWait{5};
constexpr std::chrono::milliseconds kHeldPoll{100};
const wchar_t kLeftoverMark[] = L".old-";

template <class Step>
bool Retrying(Step step) {
  const auto end = std::chrono::steady_clock::now() + kHeldWait;
  while (!step()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(kHeldPoll);
  }
  return true;
}

std::wstring LeftoverName(const std::wstring& path) {
  static int count = 0;
  return path + kLeftoverMark + std::to_wstring(process::CurrentProcessId()) + L"-" + std::to_wstring(++count);
}

// Deletes the file at `path`, or, where the system refuses because a program runs from it, renames
// it to a leftover name that a later start deletes. True when `path` is free.
bool SetAside(const std::wstring& path, long& error) {
  error = 0;
  if (!files::PathExists(path) || files::DeleteFileAt(path)) return true;
  return Retrying([&] { return !files::PathExists(path) || files::RenameFile(path, LeftoverName(path), error); });
}

}  // namespace

bool InstallNewBuild(const std::wstring& source, const std::wstring& install, const std::wstring& kept,
                     bool& wasKept, long& error) {
  wasKept = false;
  std::wstring copy;
  if (!files::CopyBeside(source, install, copy, error)) return false;
  if (files::PathExists(install)) {
    if (!SetAside(kept, error) || !Retrying([&] { return files::KeepAside(install, kept, error); })) {
      files::DeleteFileAt(copy);
      return false;
    }
    wasKept = true;
  }
  if (!Retrying([&] { return files::RenameFile(copy, install, error); })) {
    long ignored = 0;
    // The install path holds the build it held: where it was moved aside, it comes back.
    if (wasKept && !files::PathExists(install)) files::RenameFile(kept, install, ignored);
    else if (wasKept) files::DeleteFileAt(kept);
    wasKept = false;
    files::DeleteFileAt(copy);
    return false;
  }
  return true;
}

bool PutBackKeptBuild(const std::wstring& kept, const std::wstring& install, long& error) {
  return Retrying([&] {
    if (files::RenameFile(kept, install, error)) return true;
    // A copy of the failed build still runs from the install path: move it out of the way.
    long setAside = 0;
    return SetAside(install, setAside) && files::RenameFile(kept, install, error);
  });
}

void RemoveSetAsideBuilds(const std::wstring& install) {
  const std::wstring name = files::FileNameOf(install);
  const std::wstring folder = install.substr(0, install.size() - name.size());
  if (folder.size() < 2) return;
  std::vector<std::wstring> leftovers;
  files::ListFolder(folder.substr(0, folder.size() - 1), [&](const std::wstring& entry) {
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
        entry.find(kLeftoverMark, name.size()) != std::wstring::npos) {
      leftovers.push_back(entry);
    }
  });
  for (const std::wstring& entry : leftovers) files::DeleteFileAt(folder + entry);
}
