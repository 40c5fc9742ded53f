// The update log update.log: one time-stamped UTF-16LE line per event of the self-update.
#pragma once

#include <cstdint>
#include <string>

#include "platform/local_time.h"

// Appends one line to the update log in the data folder; 0 when written, -1 otherwise.
int WriteUpdateLog(const std::wstring& message);

// The same for a log at `path` (the updater builds its own path to the same file).
int WriteUpdateLogAt(const std::wstring& path, const std::wstring& message);

// "%2d-%2d-%2d %2d:%2d:%2d : \tUpdateModule\t<message>", without the line end.
std::wstring FormatUpdateLogLine(const LocalTime& time, const std::wstring& message);

// An error's own message text is logged cut to this many characters.
constexpr std::size_t kMaxLoggedErrorText = 254;

constexpr std::int64_t kUpdateLogLimit = 10485760;  // 10 MiB; a log of exactly this size stays

// Deletes the log at `path` when it is larger than the limit; true when it was deleted.
bool DeleteUpdateLogIfTooLarge(const std::wstring& path);
