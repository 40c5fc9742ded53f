// Local time on Windows.
#include "platform/local_time.h"

#include <windows.h>

LocalTime CurrentLocalTime() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}
