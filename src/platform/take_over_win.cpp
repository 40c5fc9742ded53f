// The take-over signal on Windows: an event named after the starter's process id, which the new
// process finds through VORLUND_TAKE_OVER and sets; the new process then waits on the starter's
// process handle for its end (its file is in use until then).
#include "platform/take_over.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace process {

namespace {

constexpr wchar_t kVariable[] = L"VORLUND_TAKE_OVER";

std::wstring EventName(DWORD starter) { return L"Local\\VorlundTakeOver-" + std::to_wstring(starter); }

// A process id of at most 10 digits and nothing else; 0 otherwise.
DWORD ProcessIdText(const std::wstring& s) {
  if (s.empty() || s.size() > 10) return 0;
  unsigned long long n = 0;
  for (wchar_t c : s) {
    if (c < L'0' || c > L'9') return 0;
    n = n * 10 + static_cast<unsigned>(c - L'0');
  }
  return n <= 0xFFFFFFFFull ? static_cast<DWORD>(n) : 0;
}

// The starter named in the environment, checked: its event exists (so it still runs and its id
// names it) and its process can be waited for. Read once.
struct Channel {
  HANDLE event = nullptr;
  HANDLE starter = nullptr;
};

Channel& TheChannel() {
  static Channel channel = [] {
    Channel c;
    wchar_t value[16] = L"";
    const DWORD n = GetEnvironmentVariableW(kVariable, value, 16);
    SetEnvironmentVariableW(kVariable, nullptr);  // not handed on to anything this process starts
    if (n == 0 || n >= 16) return c;
    const DWORD id = ProcessIdText(value);
    if (id == 0 || id == GetCurrentProcessId()) return c;
    c.event = OpenEventW(EVENT_MODIFY_STATE, FALSE, EventName(id).c_str());
    if (!c.event) return c;
    // The event lives as long as the starter holds it, so the id cannot name another process yet.
    c.starter = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (!c.starter) {
      CloseHandle(c.event);
      c.event = nullptr;
    }
    return c;
  }();
  return channel;
}

std::wstring ExitCodeText(DWORD code) {
  if (code < 0x10000) return L"exit code " + std::to_wstring(code);
  wchar_t hex[16];
  swprintf(hex, 16, L"0x%08lX", static_cast<unsigned long>(code));
  return std::wstring(L"exit code ") + hex;
}

class CreatedTakeOver : public TakeOverChild {
 public:
  CreatedTakeOver(HANDLE process, HANDLE event) : process_(process), event_(event) {}
  ~CreatedTakeOver() override {
    CloseHandle(process_);
    CloseHandle(event_);
  }

  State Wait(std::chrono::milliseconds wait) override {
    // The event first: a signal set just before the end counts.
    if (WaitForSingleObject(event_, 0) == WAIT_OBJECT_0) return State::kBegun;
    HANDLE both[2] = {event_, process_};
    const DWORD got = WaitForMultipleObjects(2, both, FALSE, static_cast<DWORD>(wait.count()));
    if (got == WAIT_OBJECT_0) return State::kBegun;
    if (got == WAIT_OBJECT_0 + 1) {
      if (WaitForSingleObject(event_, 0) == WAIT_OBJECT_0) return State::kBegun;
      return State::kEnded;
    }
    return State::kRunning;
  }

  std::wstring Ending() const override {
    DWORD code = 0;
    return GetExitCodeProcess(process_, &code) ? ExitCodeText(code) : L"exit code unknown";
  }

  void Kill() override {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, 10000);
  }

 private:
  HANDLE process_;
  HANDLE event_;
};

}  // namespace

std::unique_ptr<TakeOverChild> StartTakeOver(const std::wstring& application, const std::wstring& commandLine,
                                             long& error) {
  error = 0;
  const DWORD self = GetCurrentProcessId();
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, EventName(self).c_str());
  if (!event) {
    error = static_cast<long>(GetLastError());
    return nullptr;
  }
  ResetEvent(event);  // one left from an earlier try of this process
  // The variable reaches only this child: it is set around the start and removed after it.
  SetEnvironmentVariableW(kVariable, std::to_wstring(self).c_str());
  std::wstring line = commandLine;
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  const BOOL started = CreateProcessW(application.c_str(), line.empty() ? nullptr : line.data(), &inheritable,
                                      &inheritable, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup,
                                      &info);
  if (!started) error = static_cast<long>(GetLastError());
  SetEnvironmentVariableW(kVariable, nullptr);
  if (!started) {
    CloseHandle(event);
    return nullptr;
  }
  CloseHandle(info.hThread);
  return std::make_unique<CreatedTakeOver>(info.hProcess, event);
}

bool StarterWaitsForTakeOver() { return TheChannel().event != nullptr; }

bool TellStarterTakeOverBegun() {
  Channel& c = TheChannel();
  if (!c.event) return false;
  const bool set = SetEvent(c.event) != FALSE;
  CloseHandle(c.event);
  c.event = nullptr;
  return set;
}

bool WaitForStarterEnd(std::chrono::milliseconds wait) {
  Channel& c = TheChannel();
  if (!c.starter) return true;
  if (WaitForSingleObject(c.starter, static_cast<DWORD>(wait.count())) != WAIT_OBJECT_0) return false;
  CloseHandle(c.starter);
  c.starter = nullptr;
  return true;
}

}  // namespace process
