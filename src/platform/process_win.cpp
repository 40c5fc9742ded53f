// The running process on Windows.
#include "platform/process.h"

#include <windows.h>

namespace process {

std::wstring RawCommandLine() { return GetCommandLineW(); }

std::wstring ModuleFileName() {
  wchar_t path[MAX_PATH] = L"";
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, n < MAX_PATH ? n : 0);
}

bool Start(const std::wstring& application, const std::wstring& commandLine) {
  // The child's command line must be writable, and it begins with the option, not the program.
  std::wstring line = commandLine;
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  BOOL ok = CreateProcessW(application.c_str(), line.empty() ? nullptr : line.data(), &inheritable,
                           &inheritable, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr,
                           &startup, &info);
  if (!ok) return false;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

}  // namespace process
