// Archive entry names: what the cleaning leaves never climbs, never starts at a root or a drive,
// never holds a control character (a NUL would cut the name short).
#include <string>

#include "fuzz_check.h"
#include "install/zip_entry_name.h"
#include "platform/text.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

void CheckSafe(const std::wstring& name) {
  std::wstring safe = MakeEntryNameSafe(name);
  // Only leading parts are dropped.
  FUZZ_CHECK(safe.size() <= name.size());
  FUZZ_CHECK(name.compare(name.size() - safe.size(), safe.size(), safe) == 0);
  FUZZ_CHECK(safe.empty() || !IsSeparator(safe[0]));
  FUZZ_CHECK(safe.size() < 2 || safe[1] != L':');
  for (wchar_t c : safe) FUZZ_CHECK(c >= 0x20 && (c < 0x7F || c > 0x9F));
  std::size_t start = 0;
  while (start <= safe.size()) {
    std::size_t end = start;
    while (end < safe.size() && !IsSeparator(safe[end])) ++end;
    FUZZ_CHECK(safe.compare(start, end - start, L"..") != 0);
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckSafe(text::FromUtf8(bytes));
  // Names as the archive's bytes, one unit each (as a code page would give them).
  std::wstring units;
  for (unsigned char b : bytes) units += static_cast<wchar_t>(b);
  CheckSafe(units);
  return 0;
}
