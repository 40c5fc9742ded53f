// The command line: its views, the role chosen from it and the game host values.
#include <string>

#include "app/command_line.h"
#include "fuzz_check.h"
#include "platform/text.h"

// Feeds one arbitrary line to the view, game host and role functions and checks their results
// against each other. The parsed frameWnd serves as the expected value when no switch decides the
// role.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::wstring line = text::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
  CommandLineViews views = TakeViews(line);
  FUZZ_CHECK(views.whole == line);
  FUZZ_CHECK(views.firstTwo == line.substr(0, 2));
  FUZZ_CHECK(views.lastTwo.size() == (line.size() < 2 ? line.size() : 2));
  FUZZ_CHECK(line.compare(line.size() - views.lastTwo.size(), std::wstring::npos, views.lastTwo) == 0);

  GameHostArgs host = ParseGameHost(line);
  if (host.frameWnd != 0) FUZZ_CHECK(line.find(L"-frameWnd=") != std::wstring::npos);
  if (!host.gameUrl.empty()) {
    // The address runs to the end of the line, after a "-gameurl=".
    std::wstring marked = L"-gameurl=" + host.gameUrl;
    // Checked first, because the subtraction in the next check would wrap around on a shorter
    // line.
    FUZZ_CHECK(line.size() >= marked.size());
    FUZZ_CHECK(line.compare(line.size() - marked.size(), marked.size(), marked) == 0);
  }

  Role role = ChooseRole(line);
  FUZZ_CHECK(RoleName(role) != nullptr);
  // The order is the precedence: "-d x -u" is a hand-over, and a bare "-u", which is both first
  // and last two characters, is UninstallConfirm.
  if (views.firstTwo == L"-d") FUZZ_CHECK(role == Role::UpdateHandOver);
  else if (views.lastTwo == L"-u") FUZZ_CHECK(role == Role::UninstallConfirm);
  else if (views.firstTwo == L"-u") FUZZ_CHECK(role == Role::UninstallRun);
  else FUZZ_CHECK(role == (host.frameWnd != 0 ? Role::GameHost : Role::Launcher));
  // Here "-d" and "-u" no longer count; frameWnd alone decides.
  FUZZ_CHECK(ChooseRoleAfterHandOver(line) == (host.frameWnd != 0 ? Role::GameHost : Role::Launcher));
  return 0;
}
