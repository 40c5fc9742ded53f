// The per-user document mode of the web control hosted by the launcher: the Windows control
// renders in its oldest compatibility mode unless the host's executable is given a mode.
#pragma once

#include <string>

namespace browser_emulation {

// The mode written: IE11 edge mode, which honours the pages' own X-UA-Compatible declaration.
constexpr unsigned long kEdgeMode = 11001;

// Writes the mode for the executable file name `exeName` when no mode is there: a number the
// player or an administrator set stays, a value the control cannot read as a number is replaced.
// The Linux edition's web view has no such setting.
void WriteWhenMissing(const std::wstring& exeName);
// Removes that one value when it is the mode written above, nothing else of the key: a mode set
// by someone else stays.
void Remove(const std::wstring& exeName);

}  // namespace browser_emulation
