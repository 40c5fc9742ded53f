// Diagnostics on Windows: the debugger output, and standard error when the process has one.
#include "platform/debug_output.h"

#include <windows.h>

#include "platform/text.h"

void DebugOutput(const std::wstring& line) {
  bool ended = !line.empty() && line.back() == L'\n';
  OutputDebugStringW(ended ? line.c_str() : (line + L"\n").c_str());
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err && err != INVALID_HANDLE_VALUE) {
    std::string utf8 = text::ToUtf8(line);
    if (!ended) utf8 += '\n';
    DWORD written = 0;
    WriteFile(err, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  }
}

// The debugger gets each line at once; standard error gets them in pieces.
void DebugOutputBuffer::Add(const std::wstring& line) {
  bool ended = !line.empty() && line.back() == L'\n';
  OutputDebugStringW(ended ? line.c_str() : (line + L"\n").c_str());
  pending_ += text::ToUtf8(line);
  if (!ended) pending_ += '\n';
  if (pending_.size() >= 64 * 1024) Flush();
}

void DebugOutputBuffer::Flush() {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (!pending_.empty() && err && err != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(err, pending_.data(), static_cast<DWORD>(pending_.size()), &written, nullptr);
  }
  pending_.clear();
}
