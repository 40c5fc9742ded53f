// Putting a new build in the install path while copies of the installed build may still run: the
// installed file is kept aside under the kept build's name and the new one renamed into its place,
// so running copies are never overwritten or deleted; the next start of any of them is the new build.
#pragma once

#include <string>

// Copies `source` beside `install`, keeps the installed build at `kept` (`wasKept` says whether
// there was one) and puts the copy in its place. False with the system's error code when it could
// not be done; the install path then holds what it held before.
bool InstallNewBuild(const std::wstring& source, const std::wstring& install, const std::wstring& kept,
                     bool& wasKept, long& error);

// Puts the kept build back at the install path; the build it replaces is set aside.
bool PutBackKeptBuild(const std::wstring& kept, const std::wstring& install, long& error);

// A later start: deletes the leftovers set aside beside `install` that can be deleted now.
void RemoveSetAsideBuilds(const std::wstring& install);
