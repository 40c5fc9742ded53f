// Prints the MD5 digest of a file with the launcher's own GetFileMd5, like md5sum does.
#include <cstdio>
#include <string>

#include "local/file_helpers.h"
#include "platform/text.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: md5file FILE\n");
    return 2;
  }
  std::wstring digest;
  if (!GetFileMd5(text::FromUtf8(argv[1]), digest)) {
    std::fprintf(stderr, "md5file: cannot digest %s\n", argv[1]);
    return 1;
  }
  std::printf("%s  %s\n", text::ToUtf8(digest).c_str(), argv[1]);
  return 0;
}
