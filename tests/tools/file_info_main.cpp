// Test program: prints what the launcher's own helpers say of a file.
//   file_info version PATH   the version text
//   file_info md5 PATH       the MD5 digest
//   file_info trust DOWNLOAD RUNNING   whether the update run would start DOWNLOAD
//   file_info self           the path of its own executable, as the launcher reads its own
#include <cstdio>
#include <cstring>
#include <string>

#include "local/file_helpers.h"
#include "platform/process.h"
#include "platform/text.h"
#include "update/update_trust.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "self") == 0) {
    const std::wstring self = process::ModuleFileName();
    std::printf("%s\n", text::ToUtf8(self).c_str());
    return self.empty() ? 1 : 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "trust") == 0) {
    std::wstring reason;
    bool trusted = IsTrustedUpdate(text::FromUtf8(argv[2]), text::FromUtf8(argv[3]), reason);
    std::printf("%s\n", trusted ? "trusted" : ("refused: " + text::ToUtf8(reason)).c_str());
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: file_info version|md5 PATH | file_info trust DOWNLOAD RUNNING | file_info self\n");
    return 2;
  }
  std::wstring path = text::FromUtf8(argv[2]);
  std::wstring result;
  if (std::strcmp(argv[1], "version") == 0) {
    result = GetFileVersionText(path);
  } else if (std::strcmp(argv[1], "md5") == 0) {
    if (!GetFileMd5(path, result)) return 1;
  } else {
    return 2;
  }
  std::printf("%s\n", text::ToUtf8(result).c_str());
  return 0;
}
