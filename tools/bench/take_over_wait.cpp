// Benchmark helper: starts PROGRAM for its hand-over ("-d TARGET") as the update run does and prints
// how long it took until the new build said that its hand-over had begun, then ends at once (the
// hand-over waits for its starter's end).
// usage: take_over_wait PROGRAM TARGET
#include <chrono>
#include <cstdio>

#include "platform/take_over.h"
#include "platform/text.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: take_over_wait PROGRAM TARGET\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  long error = 0;
  auto child = process::StartTakeOver(text::FromUtf8(argv[1]), L"-d " + text::FromUtf8(argv[2]), error);
  if (!child) {
    std::fprintf(stderr, "could not start %s (error %ld)\n", argv[1], error);
    return 1;
  }
  const auto state = child->Wait(std::chrono::seconds(30));
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (state != process::TakeOverChild::State::kBegun) {
    std::fprintf(stderr, "no signal: %s\n", state == process::TakeOverChild::State::kEnded
                                                ? text::ToUtf8(child->Ending()).c_str()
                                                : "still silent after 30 s");
    return 1;
  }
  std::printf("%.1f\n", ms);
  return 0;
}
