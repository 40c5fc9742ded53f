// The files the update shares between launchers: the lock, the record of a checked download and
// the swap of the installed build.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/file_lock.h"
#include "platform/files.h"
#include "test_support.h"
#include "update/build_swap.h"
#include "update/checked_download.h"

using namespace std::chrono_literals;

TEST(FileLock, OneHolderAtATimeAndAWaiterGetsItWhenReleased) {
  test_support::ScratchFolder folder;
  const std::wstring path = folder.File(L"update.lock");
  std::unique_ptr<files::FileLock> first = files::TakeFileLock(path, 0ms);
  ASSERT_TRUE(first);
  // A zero wait tries once and gives up. Here and below the returned lock is a temporary, gone at
  // the end of the statement, so a success would not keep the file locked.
  EXPECT_FALSE(files::TakeFileLock(path, 0ms)) << "a second holder while the first holds it";
  EXPECT_FALSE(files::TakeFileLock(path, 150ms)) << "a waiter past its time";
  std::thread release([&] {
    // Long enough for the main thread to be waiting already when the lock is let go, and far below
    // its limit of 5 seconds.
    std::this_thread::sleep_for(200ms);
    first.reset();
  });
  // An EXPECT on purpose of control flow: an ASSERT that failed would return before the join, and
  // destroying a thread that is still joinable ends the whole program.
  EXPECT_TRUE(files::TakeFileLock(path, 5000ms)) << "a waiter once the holder let go";
  release.join();
}

TEST(CheckedDownload, OnlyAWholeRecordIsReadAndOnlyThatFileMatchesIt) {
  test_support::ScratchFolder folder;
  const std::wstring record = folder.File(L"ktrwmtmp.exe.checked");
  const std::wstring digest = L"0cc175b9c0f1b6a831c399e269772661";  // MD5 of "a"
  ASSERT_TRUE(SaveCheckedDownload(record, CheckedDownload{1, digest}));
  CheckedDownload read;
  ASSERT_TRUE(LoadCheckedDownload(record, read));
  EXPECT_EQ(read.size, 1);
  EXPECT_EQ(read.md5, digest);

  // The accepted form is a size line and an md5 line with 32 lower-case hexadecimal digits, both
  // ended by a line feed and followed by nothing. Each text here breaks that form, so a
  // half-written record counts as no record.
  const std::string broken[] = {
      "",
      "size=1\n",                                           // cut short
      "size=1\nmd5=0cc175b9c0f1b6a831c399e26977266\n",      // a digit short
      "size=1\nmd5=0CC175B9C0F1B6A831C399E269772661\n",     // not as the download writes it
      "size=-1\nmd5=0cc175b9c0f1b6a831c399e269772661\n",
      "size=\nmd5=0cc175b9c0f1b6a831c399e269772661\n",
      "size=1\nmd5=0cc175b9c0f1b6a831c399e269772661",      // no end of line: maybe still written
      "size=1\nmd5=0cc175b9c0f1b6a831c399e269772661\nx",
  };
  for (const std::string& text : broken) {
    test_support::WriteBytes(record, text);
    EXPECT_FALSE(LoadCheckedDownload(record, read)) << text;
  }

  const std::wstring file = folder.File(L"ktrwmtmp.exe");
  // Size and digest both have to agree. "b" passes the size and fails on the digest, while "ab"
  // already has the wrong size.
  const CheckedDownload checked{1, digest};
  test_support::WriteBytes(file, "a");
  EXPECT_TRUE(MatchesCheckedDownload(file, checked));
  test_support::WriteBytes(file, "b");
  EXPECT_FALSE(MatchesCheckedDownload(file, checked)) << "same length, other bytes";
  test_support::WriteBytes(file, "ab");
  EXPECT_FALSE(MatchesCheckedDownload(file, checked)) << "other length";
}

TEST(BuildSwap, TheNewBuildTakesTheInstallPathAndTheOldOneIsKept) {
  test_support::ScratchFolder folder;
  const std::wstring install = folder.File(L"vorlund.exe"), kept = install + L".previous";
  const std::wstring fresh = folder.File(L"ktrwmtmp.exe");
  test_support::WriteBytes(fresh, "new build");
  // Starts as true so that the false expected after the first install proves the call wrote it.
  bool wasKept = true;
  long error = 0;
  ASSERT_TRUE(InstallNewBuild(fresh, install, kept, wasKept, error)) << error;
  EXPECT_FALSE(wasKept) << "nothing was installed before";
  EXPECT_EQ(test_support::ReadBytes(install), "new build");

  test_support::WriteBytes(install, "installed build");
  test_support::WriteBytes(kept, "an older kept build");
  // The download is not written again in between, so this second install also shows that the first
  // one left it in place.
  ASSERT_TRUE(InstallNewBuild(fresh, install, kept, wasKept, error)) << error;
  EXPECT_TRUE(wasKept);
  EXPECT_EQ(test_support::ReadBytes(install), "new build");
  // One earlier build is kept: the installed one replaces the older kept copy, whose content is
  // gone after this.
  EXPECT_EQ(test_support::ReadBytes(kept), "installed build");

  ASSERT_TRUE(PutBackKeptBuild(kept, install, error)) << error;
  EXPECT_EQ(test_support::ReadBytes(install), "installed build");
  // Putting back moves the kept build instead of copying it, so there is nothing left to put back
  // a second time.
  EXPECT_FALSE(files::PathExists(kept));
}

TEST(BuildSwap, LeftoversSetAsideGoAtALaterStartOtherFilesStay) {
  test_support::ScratchFolder folder;
  const std::wstring install = folder.File(L"vorlund.exe");
  // Set-aside names are the install path or its kept copy, followed by ".old-" and two numbers.
  // The others come close on purpose: the builds themselves, another program's leftover and an
  // unfinished ".new" file.
  const std::wstring leftovers[] = {install + L".old-12-1", install + L".previous.old-7-2"};
  const std::wstring others[] = {install, install + L".previous", folder.File(L"other.exe.old-1-1"),
                                 install + L".new"};
  // Every file has the same content, so the name alone can decide what is removed.
  for (const std::wstring& path : leftovers) test_support::WriteBytes(path, "x");
  for (const std::wstring& path : others) test_support::WriteBytes(path, "x");
  RemoveSetAsideBuilds(install);
  for (const std::wstring& path : leftovers) EXPECT_FALSE(files::PathExists(path)) << test_support::FsPath(path);
  for (const std::wstring& path : others) EXPECT_TRUE(files::PathExists(path)) << test_support::FsPath(path);
}
