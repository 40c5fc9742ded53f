// The running process: its raw command line and executable, and starting other processes.
#pragma once

#include <memory>
#include <string>

namespace process {

// The whole command line as one text. Windows: exactly what the system reports. Linux: the
// arguments after the program name joined by single spaces.
std::wstring RawCommandLine();

// Full path of the running executable.
std::wstring ModuleFileName();

// A path that reads the running build itself, also once its file has been replaced by another
// (Linux: the process's own image link); for the build's signer key and version.
std::wstring RunningImagePath();

// This process's id.
unsigned long CurrentProcessId();

// The application's name: the running executable's file name without its extension.
std::wstring ApplicationName();

// Starts `application` with `commandLine` as its whole command line (not repeating the program's
// path); on Linux the arguments are the command line split at its first space. True when started.
bool Start(const std::wstring& application, const std::wstring& commandLine);

// A process this one started and follows until it ends.
class Child {
 public:
  virtual ~Child() = default;
  // True once the process has ended, with its exit code in `exitCode`; never waits.
  virtual bool HasEnded(int& exitCode) = 0;
};

// Starts a process as Start does and keeps hold of it; null when it could not be started.
std::unique_ptr<Child> StartChild(const std::wstring& application, const std::wstring& commandLine);

}  // namespace process
