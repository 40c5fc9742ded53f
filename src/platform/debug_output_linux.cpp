// Diagnostics on Linux: one line on standard error.
#include "platform/debug_output.h"

#include <cstdio>

#include "platform/text.h"

// Turns each line into UTF-8 that ends in a line feed, then writes it to standard error at once or
// gathers it until a flush.
void DebugOutput(const std::wstring& line) {
  std::string utf8 = text::ToUtf8(line);
  if (utf8.empty() || utf8.back() != '\n') utf8 += '\n';
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
}

void DebugOutputBuffer::Add(const std::wstring& line) {
  std::string utf8 = text::ToUtf8(line);
  if (utf8.empty() || utf8.back() != '\n') utf8 += '\n';
  pending_ += utf8;
  // Checked after each line, so the gathered text passes 65,536 bytes by one line at most.
  if (pending_.size() >= 64 * 1024) Flush();
}

void DebugOutputBuffer::Flush() {
  if (pending_.empty()) return;
  std::fwrite(pending_.data(), 1, pending_.size(), stderr);
  std::fflush(stderr);
  pending_.clear();
}
