// Runs the updater's download of one address, as the update run does after an announcement: the
// body streamed into the cache folder, then its size and digest logged. A download that is no
// launcher build is refused at the end, so the process comes back here. Prints the download's
// path, then the processor time of the calling thread and of the others (the digest's and the
// progress reader's). Progress is reported as in the login window: the download leaves it on a
// board, and another thread takes it ten times a second, as the window's timer does.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "local/string_ids.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "update/update_module.h"
#include "update/update_progress.h"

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
  UpdateProgressBoard board;
  updater.progress = &board;
  std::atomic<bool> done{false};
  int taken = 0;
  std::thread reader([&] {
    UpdateProgress seen;
    while (!done) {
      if (board.TakeChange(seen)) ++taken;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  updater.DownloadUpdate(text::FromUtf8(argv[1]));
  done = true;
  reader.join();
  std::printf("%s\n", text::ToUtf8(updater.downloadPath).c_str());
  std::printf("progress changes taken: %d\n", taken);
  const double caller = Seconds(CLOCK_THREAD_CPUTIME_ID);
  std::printf("processor time: calling thread %.3f s, other threads %.3f s\n", caller,
              Seconds(CLOCK_PROCESS_CPUTIME_ID) - caller);
  return 0;
}
