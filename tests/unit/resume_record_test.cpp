#include "update/resume_record.h"

#include <gtest/gtest.h>

#include "test_support.h"

using test_support::ScratchFolder;

namespace {

ResumeRecord Record(const std::string& etag, const std::string& lastModified) {
  ResumeRecord r;
  r.url = L"http://127.0.0.1:1/files/vorlund \u7248.exe";
  r.size = 5000;
  r.etag = etag;
  r.lastModified = lastModified;
  return r;
}

const char* const kDate = "Sun, 13 Dec 2026 17:42:53 GMT";

}  // namespace

// A record written is read back as it was; files that are not a whole record are no record.
TEST(ResumeRecord, ReadsBackWhatItWroteAndNothingElse) {
  ScratchFolder folder;
  const std::wstring path = folder.File(L"ktrwmtmp.exe.resume");
  for (const ResumeRecord& written : {Record("\"abc\"", kDate), Record("\"abc\"", ""), Record("", kDate)}) {
    ASSERT_TRUE(SaveResumeRecord(path, written));
    ResumeRecord read;
    ASSERT_TRUE(LoadResumeRecord(path, read));
    EXPECT_EQ(read.url, written.url);
    EXPECT_EQ(read.size, written.size);
    EXPECT_EQ(read.etag, written.etag);
    EXPECT_EQ(read.lastModified, written.lastModified);
  }
  // A validator that could end a line is not written at all.
  EXPECT_FALSE(SaveResumeRecord(path, Record("\"a\"\nsize=1", kDate)));

  const char* const broken[] = {
      "",
      "url=http://127.0.0.1/x\nsize=5000\netag=\"a\"",      // cut short: no final line end
      "url=http://127.0.0.1/x\nsize=5000\n",                // no validator
      "url=http://127.0.0.1/x\nsize=5000\netag=W/\"a\"\n",  // a weak ETag alone cannot be sent
      "url=\nsize=5000\netag=\"a\"\n",
      "url=http://127.0.0.1/x\nsize=0\netag=\"a\"\n",
      "url=http://127.0.0.1/x\nsize=-5\netag=\"a\"\n",
      "url=http://127.0.0.1/x\nsize=05\netag=\"a\"\n",
      "url=http://127.0.0.1/x\nsize=99999999999999999999\netag=\"a\"\n",
      "url=http://127.0.0.1/x\nsize=5000\netag=\"a\"\nother=1\n",
      "url=http://127.0.0.1/x\nsize=5000\netag=\"a\r\"\n",
      "url=http://127.0.0.1/x\nsize 5000\netag=\"a\"\n",
  };
  for (const char* text : broken) {
    test_support::WriteBytes(path, text);
    ResumeRecord read;
    EXPECT_FALSE(LoadResumeRecord(path, read)) << text;
  }
  ResumeRecord none;
  EXPECT_FALSE(LoadResumeRecord(folder.File(L"missing.resume"), none));
}

TEST(ResumeRecord, RangeRequestAndTheAnswersThatContinueIt) {
  const ResumeRecord both = Record("\"abc\"", kDate);
  const std::vector<std::string> lines = RangeRequestLines(1234, both);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Range: bytes=1234-5000");
  EXPECT_EQ(lines[1], "If-Range: \"abc\"");
  EXPECT_EQ(RangeRequestLines(1, Record("W/\"abc\"", kDate))[1], std::string("If-Range: ") + kDate);

  struct Case {
    long status;
    const char* range;
    const char* etag;
    const char* modified;
    bool continues;
  } cases[] = {
      {206, "bytes 1234-4999/5000", "\"abc\"", kDate, true},
      {200, "", "\"abc\"", kDate, false},                      // the whole file again
      {206, "bytes 1233-4999/5000", "\"abc\"", kDate, false},  // not from where the file stops
      {206, "bytes 1234-4998/5000", "\"abc\"", kDate, false},  // not to the end
      {206, "bytes 1234-5999/6000", "\"abc\"", kDate, false},  // a file of another length
      {206, "bytes 1234-4999/*", "\"abc\"", kDate, false},
      {206, "", "\"abc\"", kDate, false},
      {206, "bytes 1234-4999/5000", "\"abd\"", kDate, false},  // another ETag
      {206, "bytes 1234-4999/5000", "", kDate, false},         // the ETag dropped
      {206, "bytes 1234-4999/5000", "\"abc\"", "Mon, 14 Dec 2026 00:00:00 GMT", false},
      {416, "bytes */5000", "", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnswerContinues(c.status, c.range, c.etag, c.modified, 1234, both), c.continues)
        << c.status << " " << c.range << " " << c.etag << " " << c.modified;
  }
  // Only what the record holds is compared: a record with a date alone takes any ETag.
  EXPECT_TRUE(AnswerContinues(206, "bytes 1234-4999/5000", "\"new\"", kDate, 1234, Record("", kDate)));
}
