// Waits until a page shows on an X display, told by a patch of its known colour, and prints
// "<seconds since START> <x> <y>": the time of the first screenshot holding at least MIN pixels
// within 8 levels of R,G,B, and the centre of the dense part of that patch. Gives up after
// TIMEOUT seconds (exit 1), or at once when the process PID has ended (exit 2).
//
// The same test as screen_wait.py, but cheap enough not to disturb what it measures: one
// connection, the screen read through shared memory, the pixels compared in place. The Python
// probe took half a core of a two-core machine away from the programs it timed.
//
// usage: screen_wait DISPLAY R,G,B MIN START TIMEOUT [PID]   (START: seconds since the epoch)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kTolerance = 8;

double Now() {
  timeval t{};
  gettimeofday(&t, nullptr);
  return t.tv_sec + t.tv_usec / 1e6;
}

bool Running(const char* pid) {
  std::ifstream stat(std::string("/proc/") + pid + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// One colour channel of a pixel, scaled to 0..255.
struct Channel {
  explicit Channel(unsigned long mask) : shift(mask ? __builtin_ctzl(mask) : 0), top(mask >> shift) {}
  int operator()(unsigned long pixel) const {
    unsigned long value = (pixel >> shift) & top;
    return top == 255 ? static_cast<int>(value) : static_cast<int>(top ? value * 255 / top : 0);
  }
  int shift;
  unsigned long top;
};

// The centre of the colour's patch when it holds at least `least` pixels. Stray pixels of a
// similar colour elsewhere must not stretch it: only columns holding 10 and rows holding 40 of
// its pixels count.
bool Patch(XImage* shot, const int colour[3], long least, int& x, int& y) {
  const int w = shot->width, h = shot->height;
  const Channel red(shot->red_mask), green(shot->green_mask), blue(shot->blue_mask);
  std::vector<int> columns(w), rows(h);
  long count = 0;
  const bool fast = shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst;
  for (int row = 0; row < h; ++row) {
    const auto* line = reinterpret_cast<const uint32_t*>(shot->data + static_cast<long>(row) * shot->bytes_per_line);
    for (int column = 0; column < w; ++column) {
      unsigned long p = fast ? line[column] : XGetPixel(shot, column, row);
      if (std::abs(red(p) - colour[0]) > kTolerance || std::abs(green(p) - colour[1]) > kTolerance ||
          std::abs(blue(p) - colour[2]) > kTolerance)
        continue;
      ++columns[column];
      ++rows[row];
      ++count;
    }
  }
  if (count < least) return false;
  int x0 = -1, x1 = -1, y0 = -1, y1 = -1;
  for (int i = 0; i < w; ++i) {
    if (columns[i] < 10) continue;
    if (x0 < 0) x0 = i;
    x1 = i;
  }
  for (int i = 0; i < h; ++i) {
    if (rows[i] < 40) continue;
    if (y0 < 0) y0 = i;
    y1 = i;
  }
  if (x0 < 0 || y0 < 0) return false;
  x = (x0 + x1) / 2;
  y = (y0 + y1) / 2;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: screen_wait DISPLAY R,G,B MIN START TIMEOUT [PID]\n");
    return 64;
  }
  int colour[3];
  if (std::sscanf(argv[2], "%d,%d,%d", &colour[0], &colour[1], &colour[2]) != 3) return 64;
  const long least = std::atol(argv[3]);
  const double start = std::atof(argv[4]), timeout = std::atof(argv[5]);
  const char* pid = argc > 6 ? argv[6] : nullptr;

  Display* display = XOpenDisplay(argv[1]);
  if (!display) {
    std::fprintf(stderr, "cannot open display %s\n", argv[1]);
    return 1;
  }
  const int screen = DefaultScreen(display);
  Window root = RootWindow(display, screen);
  const int w = DisplayWidth(display, screen), h = DisplayHeight(display, screen);
  if (!XShmQueryExtension(display)) {
    std::fprintf(stderr, "the display has no MIT-SHM\n");
    return 1;
  }
  XShmSegmentInfo segment{};
  XImage* shot = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                 nullptr, &segment, w, h);
  segment.shmid = shot ? shmget(IPC_PRIVATE, static_cast<size_t>(shot->bytes_per_line) * h, IPC_CREAT | 0600) : -1;
  void* memory = segment.shmid >= 0 ? shmat(segment.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
  if (memory == reinterpret_cast<void*>(-1)) {
    std::fprintf(stderr, "no shared memory for a screenshot\n");
    if (segment.shmid >= 0) shmctl(segment.shmid, IPC_RMID, nullptr);
    return 1;
  }
  segment.shmaddr = shot->data = static_cast<char*>(memory);
  segment.readOnly = False;
  XShmAttach(display, &segment);
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);  // gone once both sides detach

  int result = 1;
  while (Now() < start + timeout) {
    const double taken = Now();
    int x = 0, y = 0;
    if (XShmGetImage(display, root, shot, 0, 0, AllPlanes) && Patch(shot, colour, least, x, y)) {
      std::printf("%.3f %d %d\n", taken - start, x, y);
      result = 0;
      break;
    }
    if (pid && !Running(pid)) {
      result = 2;
      break;
    }
    usleep(20000);
  }
  XShmDetach(display, &segment);
  shmdt(segment.shmaddr);
  XCloseDisplay(display);
  return result;
}
