// The cache folder walk over a small tree: what goes, what stays, links never followed, and the
// lines it writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mainwnd/cache_cleaning.h"
#include "platform/files.h"
#include "platform/text.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <linux/fs.h>
#endif

using test_support::ScratchFolder;
using test_support::WriteBytes;

namespace {

#ifdef _WIN32
// Goes between the parts of each path built here; on Windows it also has to match the separators
// in the paths the walk prints.
const wchar_t kSep = L'\\';
#else
const wchar_t kSep = L'/';
#endif

// How a line ends in captured standard error (read back in text mode on Windows).
#ifdef _WIN32
const char kLineEnd[] = "\n";
#else
// The lines end in CR LF. Nothing is translated on this side, so both characters stay in the
// captured text and the expected lines need both.
const char kLineEnd[] = "\r\n";
#endif

// Puts exactly one separator between the parts, so neither may bring its own: on Linux Join(L"a",
// L"b") gives "a/b".
std::wstring Join(const std::wstring& a, const std::wstring& b) { return a + kSep + b; }

// ASSERT_TRUE needs a function returning void and leaves only this helper: a failure is recorded,
// but the calling test runs on.
void MakeFolder(const std::wstring& path) { ASSERT_TRUE(files::CreateFolder(path)) << text::ToUtf8(path); }

// The two systems guard deletion differently. On Windows the attribute on a file blocks its own
// deletion; on Linux a file's removal depends on the write bit of the folder it lies in.
void MakeReadOnly(const std::wstring& path) {
#ifdef _WIN32
  // SetFileAttributesW replaces the whole set, so the present attributes are read first and the
  // new one is added to them.
  SetFileAttributesW(path.c_str(), GetFileAttributesW(path.c_str()) | FILE_ATTRIBUTE_READONLY);
#else
  // 0555 keeps the search bits: the folder can still be listed and entered, but no name in it can
  // be removed until the write bit is back.
  chmod(text::ToUtf8(path).c_str(), files::IsFolder(path) ? 0555 : 0444);
#endif
}

#ifdef _WIN32
// A junction (mount point) at `link` to the folder `target`; false where the system makes none.
bool MakeFolderLink(const std::wstring& target, const std::wstring& link) {
  // A symbolic link may need a privilege the test does not have, hence the junction below as
  // second way. INVALID_FILE_ATTRIBUTES has all bits set and would pass the reparse point test, so
  // it is ruled out separately.
  if (CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) &&
      (GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) &&
      GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES)
    return true;
  // Clears what the first attempt may have left, since CreateDirectoryW fails on an existing name.
  // On a link this removes the link, not its target.
  RemoveDirectoryW(link.c_str());
  if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
  // A folder can be opened only with FILE_FLAG_BACKUP_SEMANTICS; the second flag opens the entry
  // itself instead of following it.
  HANDLE h = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // The substitute name has to be a full path in the system's internal form, with this prefix;
  // `target` must therefore be absolute.
  std::wstring substitute = L"\\??\\" + target;
  // The mount point record: tag, lengths, then both names, each ending in a zero.
  std::vector<unsigned char> data(8 + 8 + (substitute.size() + target.size() + 2) * 2);
  // Stores the low byte first, as the record needs: 0x1234 becomes 34 12.
  auto put16 = [&](std::size_t at, unsigned v) {
    data[at] = v & 0xFF;
    data[at + 1] = (v >> 8) & 0xFF;
  };
  // Lengths are in bytes, two for each wchar_t here, and leave out the ending zeros.
  const unsigned subBytes = static_cast<unsigned>(substitute.size() * 2);
  const unsigned printBytes = static_cast<unsigned>(target.size() * 2);
  data[0] = 0x03, data[1] = 0x00, data[2] = 0x00, data[3] = 0xA0;  // IO_REPARSE_TAG_MOUNT_POINT
  // The length counts what follows the first 8 bytes. A target of 10 characters has a substitute
  // of 14, so data is 16 + 26 * 2 = 68 bytes and 60 is stored.
  put16(4, static_cast<unsigned>(data.size() - 8));
  // Offsets count from the first name at byte 16. With that same target the substitute starts at 0
  // with 28 bytes, and the print name at 30, past the zero, with 20.
  put16(8, 0), put16(10, subBytes), put16(12, subBytes + 2), put16(14, printBytes);
  std::memcpy(&data[16], substitute.c_str(), subBytes);
  std::memcpy(&data[16 + subBytes + 2], target.c_str(), printBytes);
  DWORD returned = 0;
  BOOL ok = DeviceIoControl(h, 0x000900A4 /* FSCTL_SET_REPARSE_POINT */, data.data(),
                            static_cast<DWORD>(data.size()), nullptr, 0, &returned, nullptr);
  CloseHandle(h);
  if (ok && (GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
  // Without the record this is an ordinary folder, which the walk would treat as such, so it must
  // not stay behind when false is returned.
  RemoveDirectoryW(link.c_str());
  return false;
}
#else
bool MakeFolderLink(const std::wstring& target, const std::wstring& link) {
  return symlink(text::ToUtf8(target).c_str(), text::ToUtf8(link).c_str()) == 0;
}
#endif

// Has no second way as folder links do: where Windows refuses the symbolic link it gives false,
// and the caller leaves out the check of that link.
bool FileLink(const std::wstring& target, const std::wstring& link) {
#ifdef _WIN32
  return CreateSymbolicLinkW(link.c_str(), target.c_str(), 0) &&
         (GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) &&
         GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
  return symlink(text::ToUtf8(target).c_str(), text::ToUtf8(link).c_str()) == 0;
#endif
}

}  // namespace

// Builds the tree and the links, runs one walk over them, then compares the disk and the captured
// lines with what was expected.
TEST(CleanFolder, EmptiesTheTreeButDesktopIniAndWhatLinksPointAt) {
  ScratchFolder scratch;
  const std::wstring cache = scratch.File(L"cache");
  const std::wstring precious = scratch.File(L"precious");
  MakeFolder(cache);
  MakeFolder(precious);
  WriteBytes(Join(precious, L"save.dat"), "keep me");
  MakeFolder(Join(precious, L"inner"));
  WriteBytes(Join(Join(precious, L"inner"), L"deep.dat"), "keep me too");

  struct Entry {
    const wchar_t* path;  // below the cache folder, '/' between levels
    bool folder;
    bool stays;
  };
  // Entries are created in this order, so a folder has to stand before what lies in it.
  const Entry tree[] = {
      {L"page.htm", false, false},
      {L"Desktop.INI", false, true},
      {L"图片 1.png", false, false},
      {L"kept", true, true},  // keeps its desktop.ini
      {L"kept/DESKTOP.ini", false, true},
      {L"kept/script.js", false, false},
      {L"empty", true, false},
      {L"empty/deeper", true, false},
      {L"empty/deeper/deepest", true, false},
      {L"readonly", true, false},
      {L"readonly/locked.css", false, false},  // read-only file
      {L"ro-folder", true, false},             // read-only folder with a file
      {L"ro-folder/inside.gif", false, false},
      {L"closed", true, false},  // no permission at all for anyone (Linux)
      {L"closed/inside.txt", false, false},
      {L"named", true, true},
      {L"named/desktop.INI", true, true},  // a folder of that name is skipped too
      {L"named/desktop.INI/kept.txt", false, true},
  };
  // Turns a path of the table into a full one with the system's separator, so that the same text
  // serves for the disk and for the printed lines.
  auto at = [&](const wchar_t* relative) {
    std::wstring path = cache + kSep;
    for (const wchar_t* p = relative; *p; ++p) path += *p == L'/' ? kSep : *p;
    return path;
  };
  for (const Entry& e : tree) {
    if (e.folder) {
      MakeFolder(at(e.path));
    } else {
      WriteBytes(at(e.path), "x");
    }
  }
  // Permissions are taken away only after the whole tree exists; earlier, the files inside these
  // folders could not be created.
  MakeReadOnly(at(L"readonly/locked.css"));
  MakeReadOnly(at(L"ro-folder"));
#ifndef _WIN32
  // With mode 0 the owner cannot even list the folder. The table expects it gone, so the walk has
  // to give itself access first.
  chmod(text::ToUtf8(at(L"closed")).c_str(), 0);
#endif

  // Links out of the cache: removed as links, their targets untouched.
  const bool folderLink = MakeFolderLink(precious, at(L"link-to-precious"));
  const bool fileLink = FileLink(Join(precious, L"save.dat"), at(L"link-to-save.dat"));
  if (!folderLink) std::printf("note: this system makes no folder link; the link case is not run\n");

  testing::internal::CaptureStderr();
  EXPECT_TRUE(cache_cleaning::CleanFolder(cache));
  const std::string out = testing::internal::GetCapturedStderr();

  // "kept" shows both sides of the rule: script.js goes, but DESKTOP.ini stays and so holds its
  // folder.
  for (const Entry& e : tree)
    EXPECT_EQ(files::PathExists(at(e.path)), e.stays) << text::ToUtf8(e.path);
  EXPECT_TRUE(files::PathExists(cache));
  // The contents are compared too, since a target emptied or rewritten through a link would still
  // exist.
  EXPECT_EQ(test_support::ReadBytes(Join(precious, L"save.dat")), "keep me");
  EXPECT_EQ(test_support::ReadBytes(Join(Join(precious, L"inner"), L"deep.dat")), "keep me too");
  // The target is still there, so a link left behind would count as existing whether or not
  // PathExists follows links.
  if (folderLink) {
    EXPECT_FALSE(files::PathExists(at(L"link-to-precious")));
  }
  if (fileLink) {
    EXPECT_FALSE(files::PathExists(at(L"link-to-save.dat")));
  }

  // Folders by their full path, deleted files by their name, never a kept one.
  const std::string expected[] = {
      "开始清理" + text::ToUtf8(cache) + "文件夹" + kLineEnd,
      "开始清理" + text::ToUtf8(at(L"empty/deeper/deepest")) + "文件夹" + kLineEnd,
      std::string("开始清理page.htm文件夹") + kLineEnd,
      std::string("开始清理图片 1.png文件夹") + kLineEnd,
      std::string("开始清理locked.css文件夹") + kLineEnd,
  };
  // Each line is looked for on its own, because the order in which a folder lists its entries
  // differs between file systems.
  for (const std::string& line : expected) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_EQ(out.find("desktop.ini文件夹"), std::string::npos);
  EXPECT_EQ(out.find("kept.txt"), std::string::npos);
  // The opening words are part of the search because "save.dat" alone would also match the name of
  // the link, link-to-save.dat.
  EXPECT_EQ(out.find("开始清理save.dat文件夹"), std::string::npos) << "a link's target was entered";
  EXPECT_EQ(out.find("deep.dat"), std::string::npos) << "a link's target was entered";
}

#ifdef __linux__
// The walk's look at an entry (fstatat) is taken over here, so that a test can swap the entry for
// a link right after the look, as another process could: the race, made certain.
namespace {
// An empty swapEntry means that no exchange is armed; the function below then only passes calls
// through, as the other tests need.
std::string swapEntry, swapWith;  // exchanged once, after the look at an entry named "swap"
}  // namespace

// A definition in the program is found before the C library's, so the walk calls this one. It goes
// to the kernel directly, since calling fstatat here would call itself.
extern "C" int fstatat(int dirfd, const char* path, struct stat* buf, int flags) {
  // The look comes before the exchange: the caller receives the folder's mode while the name
  // already leads to the link.
  const int got = static_cast<int>(syscall(SYS_newfstatat, dirfd, path, buf, flags));
  if (!swapEntry.empty() && std::strcmp(path, "swap") == 0) {
    // RENAME_EXCHANGE trades both names in one step, so neither is missing in between, and it
    // moves the link itself, not its target.
    syscall(SYS_renameat2, AT_FDCWD, swapEntry.c_str(), AT_FDCWD, swapWith.c_str(), RENAME_EXCHANGE);
    // Disarms the exchange after one use; the test also reads the empty string as the sign that
    // the look took place.
    swapEntry.clear();
  }
  return got;
}

// Both folders start at 0500. A mode change made through the swapped name would follow the link
// and give `outside` the write bit, which the last check would show.
TEST(CleanFolder, AFolderSwappedForALinkAfterTheLookLeavesTheLinkTargetsBits) {
  ScratchFolder scratch;
  const std::string cache = text::ToUtf8(scratch.File(L"cache"));
  const std::string outside = text::ToUtf8(scratch.File(L"outside"));
  const std::string link = text::ToUtf8(scratch.File(L"link"));
  ASSERT_EQ(mkdir(cache.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(outside.c_str(), 0500), 0);
  ASSERT_EQ(mkdir((cache + "/swap").c_str(), 0500), 0);  // a folder whose bits the walk changes
  ASSERT_EQ(symlink(outside.c_str(), link.c_str()), 0);
  // Armed only now that everything is set up, right before the walk.
  swapEntry = cache + "/swap", swapWith = link;
  testing::internal::CaptureStderr();
  cache_cleaning::CleanFolder(scratch.File(L"cache"));
  testing::internal::GetCapturedStderr();
  // Read before the clear below, which keeps an exchange that was not used from firing in a later
  // test.
  const bool swapped = swapEntry.empty();
  swapEntry.clear();
  struct stat st {};
  // Has to hold before the mode is looked at: without the exchange an unchanged 0500 would prove
  // nothing.
  ASSERT_TRUE(swapped) << "the walk never looked at the entry";
  ASSERT_EQ(stat(outside.c_str(), &st), 0);
  // The mask drops the file type from st_mode and leaves the permission bits with setuid, setgid
  // and sticky.
  EXPECT_EQ(st.st_mode & 07777, 0500u);
  chmod(outside.c_str(), 0700);
  // After the exchange the name `link` belongs to the real folder that was cache/swap, so this
  // acts on that folder.
  chmod(link.c_str(), 0700);
}
#endif

TEST(CleanFolder, AFolderThatCannotBeSearchedGivesFalseAndStays) {
  ScratchFolder scratch;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(cache_cleaning::CleanFolder(scratch.File(L"missing")));
  const std::string out = testing::internal::GetCapturedStderr();
  // The whole output is compared: the opening line is written even for a folder that is missing,
  // and no failure line follows it.
  EXPECT_EQ(out, "开始清理" + text::ToUtf8(scratch.File(L"missing")) + "文件夹" + kLineEnd);
  // The walk never starts from a file.
  WriteBytes(scratch.File(L"file.txt"), "x");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(cache_cleaning::CleanFolder(scratch.File(L"file.txt")));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(files::PathExists(scratch.File(L"file.txt")));
}

#ifdef _WIN32
// Windows only, because Linux removes the name of an open file without complaint.
TEST(CleanFolder, AFileHeldOpenStaysWithItsFailureLine) {
  ScratchFolder scratch;
  const std::wstring cache = scratch.File(L"cache");
  MakeFolder(cache);
  MakeFolder(Join(cache, L"sub"));
  const std::wstring held = Join(Join(cache, L"sub"), L"held.bin");
  WriteBytes(held, "x");
  // Share mode 0 refuses every other opening, deletion included, with error 32, the sharing
  // violation expected in the line below. The folder then stays because it is not empty.
  HANDLE h = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  testing::internal::CaptureStderr();
  cache_cleaning::CleanFolder(cache);
  const std::string out = testing::internal::GetCapturedStderr();
  CloseHandle(h);
  EXPECT_TRUE(files::PathExists(held));
  EXPECT_TRUE(files::PathExists(Join(cache, L"sub")));
  EXPECT_NE(out.find(std::string("***********删除文件:held.bin失败，错误代码:32******************") + kLineEnd), std::string::npos) << out;
}
#endif
