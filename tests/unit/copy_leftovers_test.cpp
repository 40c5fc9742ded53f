/*
 * Checks two rules about files in the install folder: which temporary files of a copy may be
 * removed, and which paths count as install targets. The first tests place files beside a target,
 * call RemoveCopyLeftovers once and look at what is left. A leftover carries the target's name
 * plus ".new", on Linux followed by a process number that tells whether its writer still runs.
 */
#include <gtest/gtest.h>

#include "local/layout.h"
#include "local/settings.h"
#include "platform/files.h"
#include "platform/text.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

bool Exists(const std::wstring& path) { return files::PathExists(path); }

}  // namespace

TEST(CopyLeftovers, TheTemporaryFileOfAnInterruptedCopyGoesTheOthersStay) {
  test_support::ScratchFolder folder;
  const std::wstring target = folder.File(L"vorlund.exe");
  test_support::WriteBytes(target, "installed");
  // Near misses: another target's file, a longer ending, letters where the number belongs, and no
  // number at all.
  const std::wstring kept[] = {folder.File(L"other.exe.new"), folder.File(L"vorlund.exe.newer"),
                               folder.File(L"vorlund.exe.new-abc"), folder.File(L"vorlund.exe.new-")};
  for (const std::wstring& path : kept) test_support::WriteBytes(path, "x");
#ifdef _WIN32
  const std::wstring leftover = target + L".new";
  test_support::WriteBytes(leftover, "half");
#else
  // A leftover named after a process that has ended, and one of a copy still being written.
  pid_t child = fork();
  // _exit ends the child without running the exit handlers and buffer flushes it inherited from
  // the test program.
  if (child == 0) _exit(0);
  // Until it is waited for, an ended child keeps its process number and would still count as
  // existing.
  waitpid(child, nullptr, 0);
  const std::wstring leftover = target + L".new-" + std::to_wstring(child);
  // The parent of the test is sure to be another process, and one that is running.
  const std::wstring running = target + L".new-" + std::to_wstring(getppid());
  test_support::WriteBytes(leftover, "half");
  test_support::WriteBytes(running, "being written");
#endif
  files::RemoveCopyLeftovers(target);
  EXPECT_FALSE(Exists(leftover));
  EXPECT_TRUE(Exists(target));
  for (const std::wstring& path : kept) EXPECT_TRUE(Exists(path)) << text::ToUtf8(path);
#ifndef _WIN32
  EXPECT_TRUE(Exists(running));
#endif
}

#ifdef _WIN32
TEST(CopyLeftovers, ACopyStillBeingWrittenKeepsItsFile) {
  test_support::ScratchFolder folder;
  const std::wstring target = folder.File(L"vorlund.exe");
  const std::wstring writing = target + L".new";
  // Share mode 0 keeps others from deleting the file while the handle is open, as during a copy.
  HANDLE held = CreateFileW(writing.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  files::RemoveCopyLeftovers(target);
  EXPECT_TRUE(Exists(writing));
  CloseHandle(held);
}
#endif

TEST(InstallTarget, OnlyAPlainFileNameInTheDataFolder) {
  const std::wstring data = GetDataFolder();
  // With an empty folder the rows below would be bare names and test something else.
  ASSERT_FALSE(data.empty());
  // Names are appended to `data` directly, so it has to end in a separator. A further separator,
  // "." or ".." after it rules the path out.
  const struct {
    std::wstring path;
    bool target;
  } cases[] = {
      {data + L"vorlund.exe", true},
      {data + L"ktrwmtmp.exe", true},
      {data + L"res", true},  // a name like any other; the uninstall asks for the install path
      {data, false},
      {data + L".", false},
      {data + L"..", false},
      {data + L"res" + files::NativePath(L"\\") + L"x.exe", false},
      {data + L".." + files::NativePath(L"\\") + L"vorlund.exe", false},
      {files::NativePath(L"\\other\\telvo_0\\telvo_0\\vorlund.exe"), false},
      {L"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(layout::IsInstallTarget(c.path), c.target) << text::ToUtf8(c.path);
}
