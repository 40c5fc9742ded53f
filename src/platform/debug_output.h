// Diagnostic lines for developers (the debugger output on Windows, standard error on Linux).
#pragma once

#include <string>

// A line that already ends with a line feed is written as it stands; others get one.
void DebugOutput(const std::wstring& line);

// Many lines in a row (a walk over a large folder): each is written as DebugOutput would, but
// what goes to standard error is gathered and written in large pieces, in order; Flush and the
// destructor write the rest.
class DebugOutputBuffer {
 public:
  DebugOutputBuffer() = default;
  DebugOutputBuffer(const DebugOutputBuffer&) = delete;
  DebugOutputBuffer& operator=(const DebugOutputBuffer&) = delete;
  ~DebugOutputBuffer() { Flush(); }
  void Add(const std::wstring& line);
  void Flush();

 private:
  std::string pending_;
};
