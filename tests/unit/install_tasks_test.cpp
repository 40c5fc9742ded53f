/*
 * Checks that VersionNumber joins the digits of a version text into one int.
 */
#include "install/install_tasks.h"

#include <gtest/gtest.h>

#include "platform/text.h"

TEST(InstallTasks, VersionTextsCompareWithoutTheirDots) {
  const struct {
    const wchar_t* text;
    int number;
  } cases[] = {
      {L"1.0.0.1", 1001},
      {L"1.0.0.2", 1002},
      {L"1.0.10.0", 10100},  // newer than 1.1.0.0 by this rule
      {L"1.1.0.0", 1100},
      {L"", 0},                      // no file
      {L"None VerSion Supprot", 0},  // no version information
      {L" 2.3", 23},
      {L"1.0.0.1 beta", 1001},
      {L"99999.99999.99999", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(VersionNumber(c.text), c.number) << text::ToUtf8(c.text);
}
