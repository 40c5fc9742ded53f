// What the download checked of a finished download (its length and MD5 digest), kept beside it,
// so that the hand-over copies that very file and nothing else.
#pragma once

#include <cstdint>
#include <string>

struct CheckedDownload {
  std::int64_t size = 0;
  std::wstring md5;  // 32 lower-case hexadecimal digits
};

// "<download>.checked"
std::wstring CheckedRecordPath(const std::wstring& download);

bool SaveCheckedDownload(const std::wstring& path, const CheckedDownload& record);
// False when the record is missing or not whole and well formed.
bool LoadCheckedDownload(const std::wstring& path, CheckedDownload& out);

// Whether the file at `path` is the download the record describes: its length and digest.
bool MatchesCheckedDownload(const std::wstring& path, const CheckedDownload& record);
