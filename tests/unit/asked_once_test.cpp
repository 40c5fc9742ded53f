// The record of questions put once per set of settings: a run of questions against one file.
#include "local/asked_once.h"

#include <gtest/gtest.h>

#include "test_support.h"

TEST(AskedOnceRecord, EachQuestionOncePerSetOfSettings) {
  struct Step {
    const char* question;
    const char* settings;
    bool turn;
  };
  const Step steps[] = {
      {"portal", "hotkey-1=F5;hotkey-2=F10", true},    // never asked
      {"portal", "hotkey-1=F5;hotkey-2=F10", false},   // the same set again
      {"notice", "hotkey-1=F5;hotkey-2=F10", true},    // another question keeps its own record
      {"portal", "hotkey-1=F5;hotkey-2=F12", true},    // the player changed a key
      {"portal", "hotkey-1=F5;hotkey-2=F12", false},
      {"portal", "hotkey-1=F5;hotkey-2=F10", true},    // back to the first set: only the last is kept
      {"notice", "hotkey-1=F5;hotkey-2=F10", false},
      {"portal", "", true},                            // no hotkeys at all is a set too
      {"portal", "", false},
      {"notice", "a\nb", true},                        // a line break cannot split the record
      {"notice", "a\nb", false},
      {"portal", "", false},
  };
  test_support::ScratchFolder folder;
  const AskedOnceRecord record(folder.File(L"asked.txt"));
  for (const Step& step : steps)
    EXPECT_EQ(record.TakeTurn(step.question, step.settings), step.turn) << step.question << " " << step.settings;
  EXPECT_EQ(test_support::ReadBytes(folder.File(L"asked.txt.new")), "");  // no leftover beside it
}

TEST(AskedOnceRecord, ToleratesAForeignOrBrokenFile) {
  struct Case {
    const char* file;
    bool turn;  // for "portal F5"
  };
  const Case cases[] = {
      {"portal F5\n", false},
      {"portal F5", false},                  // no final line break
      {"portal F5\r\n", true},               // another set ("F5\r")
      {"portalF5\n \n\n", true},             // lines without a question
      {"notice F5\nportal F6\n", true},
      {"\xff\xfe\x00garbage", true},
  };
  for (const Case& c : cases) {
    test_support::ScratchFolder folder;
    test_support::WriteBytes(folder.File(L"asked.txt"), c.file);
    const AskedOnceRecord record(folder.File(L"asked.txt"));
    EXPECT_EQ(record.TakeTurn("portal", "F5"), c.turn) << c.file;
    EXPECT_FALSE(record.TakeTurn("portal", "F5")) << c.file;  // remembered now, whatever was there
  }
}

TEST(AskedOnceRecord, AFolderThatCannotBeWrittenStillLetsTheQuestionBeAsked) {
  const AskedOnceRecord record(L"/nonexistent-folder/asked.txt");
  EXPECT_TRUE(record.TakeTurn("portal", "F5"));
}
