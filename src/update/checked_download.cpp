// The record of a checked download.
#include "update/checked_download.h"

#include "local/file_helpers.h"
#include "platform/files.h"
#include "platform/text.h"
#include "update/resume_record.h"

namespace {

// Stores a file's size and MD5 digest as two text lines, reads them back, and tests a file against
// them. Loading checks the form strictly, so a record cut short is refused. Matching compares
// sizes first and computes a digest only when they agree.
bool IsDigest(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::wstring CheckedRecordPath(const std::wstring& download) { return download + L".checked"; }

bool SaveCheckedDownload(const std::wstring& path, const CheckedDownload& record) {
  return WriteSmallFile(path, "size=" + std::to_string(record.size) + "\nmd5=" + text::ToUtf8(record.md5) + "\n");
}

bool LoadCheckedDownload(const std::wstring& path, CheckedDownload& out) {
  std::string body;
  if (!ReadSmallFile(path, body, 256)) return false;
  const std::string sizeKey = "size=", md5Key = "\nmd5=";
  // The key starts with the line break, so its position also ends the size: in "size=5\nmd5=..."
  // it is 6, leaving "5".
  const std::size_t md5At = body.find(md5Key);
  if (body.compare(0, sizeKey.size(), sizeKey) != 0 || md5At == std::string::npos) return false;
  const std::string size = body.substr(sizeKey.size(), md5At - sizeKey.size());
  const std::string digest = body.substr(md5At + md5Key.size());
  std::int64_t length = 0;
  // 33 is the 32 digits plus the final line break. `out` stays untouched until everything has
  // passed.
  if (!ReadRecordSize(size, length) || digest.size() != 33 || digest.back() != '\n' ||
      !IsDigest(digest.substr(0, 32))) {
    return false;
  }
  out.size = length;
  out.md5 = text::FromUtf8(digest.substr(0, 32));
  return true;
}

bool MatchesCheckedDownload(const std::wstring& path, const CheckedDownload& record) {
  if (files::FileSize(path) != record.size) return false;
  std::wstring digest;
  return GetFileMd5(path, digest) && digest == record.md5;
}
