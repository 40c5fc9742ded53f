// The arguments a process of the launcher is started with on Linux: the program, then its command
// line split at the first space (the option, then the rest, spaces and all).
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"

namespace process {

inline std::vector<std::string> SpawnArguments(const std::wstring& application, const std::wstring& commandLine) {
  std::vector<std::string> args{text::ToUtf8(files::NativePath(application))};
  if (!commandLine.empty()) {
    std::string line = text::ToUtf8(commandLine);
    std::size_t space = line.find(' ');
    args.push_back(line.substr(0, space));
    if (space != std::string::npos) args.push_back(line.substr(space + 1));
  }
  return args;
}

// argv for posix_spawn: pointers into `args`, ended by a null.
inline std::vector<char*> ArgumentPointers(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace process
