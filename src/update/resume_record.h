// What a broken-off download keeps beside its partial file, so that a later attempt asks only for
// the rest, and the rule by which an answer to that request continues the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ResumeRecord {
  std::wstring url;          // the announced address, as the version service gave it
  std::int64_t size = 0;     // the whole file's length
  std::string etag;          // as the server sent them; either may be empty
  std::string lastModified;

  // What If-Range carries: a strong ETag, else the Last-Modified date; empty when the server
  // gave neither, and then a partial file cannot be told from a changed one.
  std::string Validator() const;
};

// A size as the records beside the download write it: a decimal without sign or leading zeros, of
// at most 18 digits.
bool ReadRecordSize(const std::string& text, std::int64_t& out);

// Reads the record at `path`; false when it is missing or not a whole, well-formed record.
bool LoadResumeRecord(const std::wstring& path, ResumeRecord& out);
// Writes it (replacing any earlier one); false when it could not be written.
bool SaveResumeRecord(const std::wstring& path, const ResumeRecord& record);

// The request lines that ask for the bytes from `offset` on: "Range: bytes=<offset>-<size>"
// (the end value is the whole length; a server reads an end beyond the file as its last byte)
// and If-Range with the validator, so that a changed file comes whole with 200.
std::vector<std::string> RangeRequestLines(std::int64_t offset, const ResumeRecord& record);

// Whether an answer goes on from byte `offset` of the file the record names: 206, a
// Content-Range "bytes <offset>-<size - 1>/<size>", and validators equal to the record's.
bool AnswerContinues(long status, const std::string& contentRange, const std::string& etag,
                     const std::string& lastModified, std::int64_t offset, const ResumeRecord& record);
