// Small file helpers.
#include "local/file_helpers.h"

#include <array>
#include <memory>
#include <vector>

#include "platform/files.h"
#include "platform/md5.h"
#include "platform/version_info.h"

namespace {

// Digests files, reads version texts, tests folders for emptiness and handles small record files
// on top of the platform's file classes. GetFileMd5 feeds a file block by block to an Md5 and
// leaves the hex text to FinishMd5Text, which also serves callers that fill their own Md5.
// ReplaceSmallFile combines WriteSmallFile with a rename. Failures are told by return values
// alone.
constexpr unsigned long kDigestBlock = 1024 * 1024;
constexpr std::size_t kMaxPath = 260;

// Fills the digits from the right, four bits at a time, so 0x409 becomes "0409"; bits above the
// lowest sixteen are dropped.
std::wstring Hex4(unsigned value) {
  static const wchar_t digits[] = L"0123456789abcdef";
  std::wstring out(4, L'0');
  for (int i = 3; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = digits[value & 0xF];
  return out;
}

}  // namespace

int GetFileMd5(const std::wstring& path, std::wstring& out) {
  std::unique_ptr<files::InputFile> file = files::InputFile::Open(path);
  if (!file) return 0;
  Md5 md5;
  if (!md5.Ok()) return 0;
  std::vector<unsigned char> block(kDigestBlock);
  for (;;) {
    long n = file->Read(block.data(), kDigestBlock);
    if (n < 0) return 0;
    if (n == 0) break;
    if (!md5.Update(block.data(), static_cast<std::size_t>(n))) return 0;
  }
  file.reset();
  return FinishMd5Text(md5, out);
}

// Nothing is appended when finishing fails. Each byte gives its high half first, so 0x3F becomes
// "3f".
int FinishMd5Text(Md5& md5, std::wstring& out) {
  std::array<unsigned char, 16> digest{};
  if (!md5.Finish(digest)) return 0;
  static const wchar_t digits[] = L"0123456789abcdef";
  for (unsigned char byte : digest) {
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
  }
  return 1;
}

std::wstring GetFileVersionText(const std::wstring& path) {
  if (!files::PathExists(path)) return L"";
  VersionInfo info;
  if (!info.Load(path)) return L"None VerSion Supprot";
  std::wstring result;
  for (const auto& [language, codePage] : info.Translations()) {
    std::wstring value;
    // The block is named by language and code page in four digits each: 0x0409 and 0x04B0 give
    // "040904b0". A translation without a FileVersion adds nothing.
    if (info.QueryString(L"\\StringFileInfo\\" + Hex4(language) + Hex4(codePage) + L"\\FileVersion",
                         value)) {
      result += value;
    }
  }
  return result;
}

// A path of 255 characters is still searched, as 255 + 4 is 259; one of 256 counts as empty
// unseen. True is therefore no proof that the folder holds nothing.
bool IsFolderEmpty(const std::wstring& path) {
  // The search pattern "<path>\*.*" must fit the platform's 260-character path buffer.
  if (path.size() + 4 > kMaxPath - 1) return true;
  bool empty = true;
  bool searched = files::ListFolder(path, [&empty](const std::wstring& name) {
    if (name != L"." && name != L"..") empty = false;
  });
  return searched ? empty : true;
}

bool ReadSmallFile(const std::wstring& path, std::string& out, std::size_t limit) {
  std::unique_ptr<files::InputFile> file = files::InputFile::Open(path);
  if (!file) return false;
  char buffer[4096];
  for (;;) {
    long n = file->Read(buffer, sizeof(buffer));
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buffer, static_cast<std::size_t>(n));
    // The size includes what `out` held before the call, and exactly `limit` bytes still pass. On
    // failure `out` keeps what was read so far, so callers must not use it then.
    if (out.size() > limit) return false;
  }
}

bool WriteSmallFile(const std::wstring& path, const std::string& bytes) {
  std::unique_ptr<files::ExclusiveFile> file = files::ExclusiveFile::Create(path);
  return file && file->Append(bytes);
}

bool ReplaceSmallFile(const std::wstring& path, const std::string& bytes) {
  const std::wstring fresh = path + L".new";
  long error = 0;
  // A ".new" file left by an interrupted earlier run is removed before the fresh one is written.
  files::DeleteFileAt(fresh);
  if (WriteSmallFile(fresh, bytes) && files::RenameFile(fresh, path, error)) return true;
  files::DeleteFileAt(fresh);
  return false;
}
