// Runs the updater's download of one address, as the update run does after an announcement: the
// body streamed into the cache folder, then its size and digest logged. A download that is no
// launcher build is refused at the end, so the process comes back here. Prints the download's
// path, then the processor time of the calling thread and of the others (the digest's).
#include <cstdio>
#include <ctime>

#include "local/string_ids.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "update/update_module.h"

namespace {

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: download_update URL\n");
    return 2;
  }
  CUpdateModule updater(resources::LoadText(IDS_UPDATE_DOWNLOAD_NAME), L"\\telvo_0\\telvo_0\\");
  updater.DownloadUpdate(text::FromUtf8(argv[1]));
  std::printf("%s\n", text::ToUtf8(updater.downloadPath).c_str());
  const double caller = Seconds(CLOCK_THREAD_CPUTIME_ID);
  std::printf("processor time: calling thread %.3f s, other threads %.3f s\n", caller,
              Seconds(CLOCK_PROCESS_CPUTIME_ID) - caller);
  return 0;
}
