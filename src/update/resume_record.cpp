// The resume record: a few "name=value" lines of UTF-8 beside the partial download.
#include "update/resume_record.h"

#include <memory>

#include "local/file_helpers.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

// No line breaks or other control characters may stand in a value: a value must not make a line
// of its own.
bool IsPlainValue(const std::string& value) {
  for (unsigned char c : value) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace

bool ReadRecordSize(const std::string& text, std::int64_t& out) {
  if (text.empty() || text.size() > 18 || (text[0] == '0' && text.size() > 1)) return false;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

std::string ResumeRecord::Validator() const {
  if (!etag.empty() && etag.compare(0, 2, "W/") != 0) return etag;
  return lastModified;
}

bool LoadResumeRecord(const std::wstring& path, ResumeRecord& out) {
  std::string text;
  if (!ReadSmallFile(path, text)) return false;
  ResumeRecord record;
  bool haveUrl = false, haveSize = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) return false;  // a record cut short by a crash
    std::string line = text.substr(start, end - start);
    start = end + 1;
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    std::string name = line.substr(0, eq), value = line.substr(eq + 1);
    if (!IsPlainValue(value)) return false;
    if (name == "url") {
      record.url = text::FromUtf8(value);
      haveUrl = !value.empty();
    } else if (name == "size") {
      haveSize = ReadRecordSize(value, record.size) && record.size > 0;
    } else if (name == "etag") {
      record.etag = value;
    } else if (name == "last-modified") {
      record.lastModified = value;
    } else {
      return false;
    }
  }
  if (!haveUrl || !haveSize || record.Validator().empty()) return false;
  out = record;
  return true;
}

bool SaveResumeRecord(const std::wstring& path, const ResumeRecord& record) {
  const std::string url = text::ToUtf8(record.url);
  if (!IsPlainValue(url) || !IsPlainValue(record.etag) || !IsPlainValue(record.lastModified)) {
    return false;
  }
  std::string text = "url=" + url + "\nsize=" + std::to_string(record.size) + "\n";
  if (!record.etag.empty()) text += "etag=" + record.etag + "\n";
  if (!record.lastModified.empty()) text += "last-modified=" + record.lastModified + "\n";
  if (WriteSmallFile(path, text)) return true;
  files::DeleteFileAt(path);
  return false;
}

std::vector<std::string> RangeRequestLines(std::int64_t offset, const ResumeRecord& record) {
  return {"Range: bytes=" + std::to_string(offset) + "-" + std::to_string(record.size),
          "If-Range: " + record.Validator()};
}

bool AnswerContinues(long status, const std::string& contentRange, const std::string& etag,
                     const std::string& lastModified, std::int64_t offset, const ResumeRecord& record) {
  if (status != 206) return false;
  if (contentRange != "bytes " + std::to_string(offset) + "-" + std::to_string(record.size - 1) +
                          "/" + std::to_string(record.size)) {
    return false;
  }
  // The validators the record holds must come back unchanged; a server that drops them is not
  // trusted to be serving the same file.
  if (!record.etag.empty() && etag != record.etag) return false;
  if (!record.lastModified.empty() && lastModified != record.lastModified) return false;
  return true;
}
