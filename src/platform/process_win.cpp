// The running process on Windows.
#include "platform/process.h"

#include <windows.h>

namespace process {

std::wstring RawCommandLine() { return GetCommandLineW(); }

std::wstring ModuleFileName() {
  // The path may be longer than MAX_PATH. A buffer too small gets a cut path and its own size
  // back, so it grows until the path fits, up to the longest path the system has.
  const DWORD kLongest = 32768;
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(path.size());
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), size);
    if (n == 0) return std::wstring();
    if (n < size) return path.substr(0, n);
    if (size >= kLongest) return std::wstring();
    path.resize(size * 2 < kLongest ? size * 2 : kLongest);
  }
}

// A running program's file cannot be replaced on Windows: its path reads the running build.
std::wstring RunningImagePath() { return ModuleFileName(); }

unsigned long CurrentProcessId() { return GetCurrentProcessId(); }

namespace {

// CreateProcessW with the application name and a command line that does not repeat the program,
// as the launcher starts its own processes; false when it failed.
bool Create(const std::wstring& application, const std::wstring& commandLine, PROCESS_INFORMATION& info) {
  // The child's command line must be writable, and it begins with the option, not the program.
  std::wstring line = commandLine;
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  return CreateProcessW(application.c_str(), line.empty() ? nullptr : line.data(), &inheritable,
                        &inheritable, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup,
                        &info) != FALSE;
}

class CreatedChild : public Child {
 public:
  explicit CreatedChild(HANDLE process) : process_(process) {}
  ~CreatedChild() override { CloseHandle(process_); }
  bool HasEnded(int& exitCode) override {
    if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    exitCode = GetExitCodeProcess(process_, &code) ? static_cast<int>(code) : -1;
    return true;
  }

 private:
  HANDLE process_;
};

}  // namespace

bool Start(const std::wstring& application, const std::wstring& commandLine) {
  PROCESS_INFORMATION info{};
  if (!Create(application, commandLine, info)) return false;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

std::unique_ptr<Child> StartChild(const std::wstring& application, const std::wstring& commandLine) {
  PROCESS_INFORMATION info{};
  if (!Create(application, commandLine, info)) return nullptr;
  CloseHandle(info.hThread);
  return std::make_unique<CreatedChild>(info.hProcess);
}

}  // namespace process
