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
