// Diagnostic lines for developers (the debugger output on Windows, standard error on Linux).
#pragma once

#include <string>

// A line that already ends with a line feed is written as it stands; others get one.
void DebugOutput(const std::wstring& line);
