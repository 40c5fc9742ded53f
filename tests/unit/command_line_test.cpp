/*
 * Checks how a command line is turned into a role and into the arguments of the game host.
 * ChooseRole and ParseGameHost read the same raw line independently, so a table row states the
 * result of both even where the role makes no use of the arguments. The rows also settle which
 * mark wins when a line holds several, and ChooseRoleAfterHandOver is tested on lines whose
 * hand-over has been dealt with.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "platform/text.h"

// A line of one character is both its own start and its own end, and an empty one gives empty
// views.
TEST(CommandLine, ViewsOfShortAndLongLines) {
  CommandLineViews one = TakeViews(L"x");
  EXPECT_EQ(one.firstTwo, L"x");
  EXPECT_EQ(one.lastTwo, L"x");
  CommandLineViews full = TakeViews(L"\"C:\\a b\\vorlund.exe\" 1");
  EXPECT_EQ(full.firstTwo, L"\"C");
  EXPECT_EQ(full.lastTwo, L" 1");
  EXPECT_EQ(TakeViews(L"").lastTwo, L"");
}

// Windows command lines as the shell or the launcher itself builds them, and the Linux form
// (the arguments after the program name, joined by single spaces).
TEST(CommandLine, DispatchTable) {
  // One line with the expected result of both functions; frameWnd 0 and an empty gameUrl stand for
  // nothing found.
  struct Case {
    const wchar_t* line;
    Role role;
    int frameWnd;
    const wchar_t* gameUrl;
  } cases[] = {
      {L"\"C:\\Users\\p\\AppData\\Roaming\\telvo_0\\telvo_0\\vorlund.exe\" 1", Role::Launcher, 0, L""},
      {L"1", Role::Launcher, 0, L""},
      {L"", Role::Launcher, 0, L""},
      {L"-d", Role::UpdateHandOver, 0, L""},
      {L"-d C:\\Users\\p\\AppData\\Roaming\\telvo_0\\telvo_0\\vorlund.exe", Role::UpdateHandOver, 0, L""},
      {L"-d /home/p/.local/share/telvo_0/telvo_0/vorlund -u", Role::UpdateHandOver, 0, L""},
      {L"\"C:\\Program Files\\vorlund.exe\" -u", Role::UninstallConfirm, 0, L""},
      {L"-u", Role::UninstallConfirm, 0, L""},
      {L"-u C:\\x\\vorlund.exe", Role::UninstallRun, 0, L""},
      {L"-D x", Role::Launcher, 0, L""},  // case-sensitive
      {L"x -U", Role::Launcher, 0, L""},
      {L"-frameWnd=1234 -gameurl=http://g.example/play?a=1 b", Role::GameHost, 1234,
       L"http://g.example/play?a=1 b"},
      {L"vorlund.exe -frameWnd=  -77 -gameurl=u", Role::Launcher, 0, L"u"},  // the first space comes before any digit
      {L"-frameWnd=-77 -gameurl=u", Role::GameHost, -77, L"u"},
      {L"-frameWnd=1234", Role::Launcher, 0, L""},                       // no space: handle stays 0
      {L"-frameWnd=abc -gameurl=http://g/", Role::Launcher, 0, L"http://g/"},
      {L"-gameurl=http://g/ -frameWnd=5", Role::Launcher, 0, L""},  // the URL search starts after "-frameWnd="
      {L"-frameWnd=12x3 -gameurl=", Role::GameHost, 12, L""},
      {L"-frameWnd=9 -gameurl=http://g/index-u", Role::UninstallConfirm, 9, L"http://g/index-u"},
      {L"-frameWnd=9 no url", Role::GameHost, 9, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.line));
    EXPECT_EQ(ChooseRole(c.line), c.role);
    GameHostArgs args = ParseGameHost(c.line);
    EXPECT_EQ(args.frameWnd, c.frameWnd);
    EXPECT_EQ(args.gameUrl, c.gameUrl);
  }
}

// Neither "-d" nor a closing "-u" counts any more: "-d x -u" gives the launcher, not an uninstall,
// while a frame handle still leads to the game host.
TEST(CommandLine, AfterAHandOverOnlyGameHostOrLauncherRemain) {
  EXPECT_EQ(ChooseRoleAfterHandOver(L"-d"), Role::Launcher);
  EXPECT_EQ(ChooseRoleAfterHandOver(L"-d x -u"), Role::Launcher);
  EXPECT_EQ(ChooseRoleAfterHandOver(L"-d -frameWnd=3 -gameurl=u"), Role::GameHost);
}
