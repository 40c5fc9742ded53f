// Timeline marks on the debug output, with wall-clock times a benchmark can set beside its own.
#include "platform/timeline.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/debug_output.h"

bool TimelineWanted() {
  static const bool wanted = [] {
    const char* value = std::getenv("VORLUND_TIMELINE");
    return value && std::strcmp(value, "1") == 0;
  }();
  return wanted;
}

void TimelineMark(const std::wstring& event) {
  if (!TimelineWanted()) return;
  using namespace std::chrono;
  const long long us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  std::wstring fraction = std::to_wstring(us % 1000000);
  fraction.insert(0, 6 - fraction.size(), L'0');
  DebugOutput(L"vorlund timeline " + std::to_wstring(us / 1000000) + L"." + fraction + L" " + event);
}
