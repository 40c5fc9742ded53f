// The two-stage uninstall: the confirm stage asks and hands over to a copy of itself in the cache
// folder, which as the run stage removes what the install tasks put in place.
#pragma once

#include <string>

// Entered for a command line that ends in "-u". Asks the user; on OK copies the running
// executable to the uninstall copy and starts it with "-u " and the running executable's path.
void RunUninstallConfirm();

// Entered for a command line that starts with "-u": "-u <path of the uninstalled executable>".
void RunUninstallRun(const std::wstring& commandLine);

// Whether a question box can be shown at all (Linux: a display is open).
bool CanAskQuestions();
