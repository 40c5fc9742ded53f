// The update hand-over: a freshly downloaded build copies itself over the installed one, logs the
// result and starts it.
#pragma once

#include <string>

// Entered with the whole command line ("-d <install path>"). It tells the launcher that started it
// that the hand-over has begun and waits for that launcher's end. After a good copy the process
// ends here, once the new build has shown its login window or been replaced by the kept one again;
// after "-d" alone, a refused target, a program that is not the checked download, a failed copy or
// an error it returns, and the start goes on as an ordinary launcher.
void RunUpdateHandOver(const std::wstring& commandLine);
