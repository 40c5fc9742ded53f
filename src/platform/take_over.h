// A process started to take over from this one (the update's new build), and the signal by which
// it tells its starter that it has begun: the starter waits for that signal instead of ending at
// once, and goes on itself when the new process ends or stays silent first.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace process {

class TakeOverChild {
 public:
  enum class State { kRunning, kBegun, kEnded };
  virtual ~TakeOverChild() = default;
  // Waits up to `wait` for the process to say it has begun, or to end; what it came to.
  virtual State Wait(std::chrono::milliseconds wait) = 0;
  // Once it has ended: how, as "exit code 1" or "signal 11".
  virtual std::wstring Ending() const = 0;
  // Ends the process and waits until it is gone.
  virtual void Kill() = 0;
};

// Starts `application` with `commandLine` as process::Start does, with a channel for the signal.
// Null when it could not be started, with the system's error code in `error`.
std::unique_ptr<TakeOverChild> StartTakeOver(const std::wstring& application, const std::wstring& commandLine,
                                             long& error);

// In the started process: whether a starter waits for the signal (the channel is checked, not
// trusted: a value that names no channel of the expected kind counts as none).
bool StarterWaitsForTakeOver();
// Sends the signal; false when no starter waits for it. The channel is closed afterwards and is not
// handed on to processes started later.
bool TellStarterTakeOverBegun();
// After the signal: waits until the starter has ended, up to `wait`; true when it has.
bool WaitForStarterEnd(std::chrono::milliseconds wait);

}  // namespace process
