// Runs the updater's download of one address, as the update run does after an announcement: the
// body streamed into the cache folder, then its size and digest logged. A download that is no
// launcher build is refused at the end, so the process comes back here.
#include <cstdio>

#include "local/string_ids.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "update/update_module.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: download_update URL\n");
    return 2;
  }
  CUpdateModule updater(resources::LoadText(IDS_UPDATE_DOWNLOAD_NAME), L"\\telvo_0\\telvo_0\\");
  updater.DownloadUpdate(text::FromUtf8(argv[1]));
  std::printf("%s\n", text::ToUtf8(updater.downloadPath).c_str());
  return 0;
}
