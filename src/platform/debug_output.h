// Diagnostic lines for developers (the debugger output on Windows, standard error on Linux).
#pragma once

#include <string>

void DebugOutput(const std::wstring& line);
