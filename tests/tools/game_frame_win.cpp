// An outside frame for the game host, as another program would build it: a window of 800 x 600
// that keeps the announced host window and drives it by window messages, one command a line on
// standard input (layout N, refresh, hide, where, close); it prints its handle, the desktop
// window's, and what it saw. With "--child TITLE" it only tells where a window of another process
// lies inside the top-level window titled TITLE (the launcher's main window playing the frame).
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>

namespace {

constexpr UINT kReady = WM_USER + 2001, kRefresh = WM_USER + 2002, kLayout = WM_USER + 2003;
constexpr UINT kCommand = WM_APP + 1;  // lParam: a line read from standard input
constexpr int kWidth = 800, kHeight = 600;

HWND frame = nullptr;
HWND host = nullptr;

void Say(const char* format, long a = 0, long b = 0) {
  std::printf(format, a, b);
  std::fflush(stdout);
}

// Where the host lies in the frame's client area, whether it is shown, whether it is our child.
void Where() {
  if (!IsWindow(host)) return Say("where none\n");
  RECT r{};
  GetWindowRect(host, &r);
  MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&r), 2);
  std::printf("where %ld %ld %ld %ld %d %d\n", r.left, r.top, r.right - r.left, r.bottom - r.top,
              IsWindowVisible(host) ? 1 : 0, GetParent(host) == frame ? 1 : 0);
  std::fflush(stdout);
}

long TimedSend(UINT message, WPARAM wParam) {
  auto start = std::chrono::steady_clock::now();
  SendMessageW(host, message, wParam, 0);
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start).count());
}

void Run(const char* line) {
  long n = 0;
  if (std::sscanf(line, "layout %ld", &n) == 1) {
    Say("laid %ld %ld\n", n, TimedSend(kLayout, static_cast<WPARAM>(n)));
  } else if (std::strncmp(line, "refresh", 7) == 0) {
    PostMessageW(host, kRefresh, 0, 0);
    Say("refreshed\n");
  } else if (std::strncmp(line, "hide", 4) == 0) {
    ShowWindow(host, SW_HIDE);
    Say("hidden\n");
  } else if (std::strncmp(line, "where", 5) == 0) {
    Where();
  } else if (std::strncmp(line, "close", 5) == 0) {
    Say("closed %ld\n", TimedSend(WM_CLOSE, 0));
  }
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kReady) {
    host = reinterpret_cast<HWND>(wParam);
    Say("ready %ld\n", static_cast<long>(reinterpret_cast<LONG_PTR>(host)));
    return 0;
  }
  if (message == kCommand) {
    auto* line = reinterpret_cast<std::string*>(lParam);
    Run(line->c_str());
    delete line;
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

// The first child window of `parent` that belongs to another process.
HWND ForeignChild(HWND parent) {
  DWORD own = 0;
  GetWindowThreadProcessId(parent, &own);
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(child, &pid);
    if (pid != own) return child;
  }
  return nullptr;
}

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wcscmp(argv[1], L"--child") == 0) {
    frame = FindWindowW(nullptr, argv[2]);
    host = frame ? ForeignChild(frame) : nullptr;
    Say("window %ld\n", static_cast<long>(reinterpret_cast<LONG_PTR>(frame)));
    Where();
    return 0;
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = &FrameProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = L"VorlundGameFrame";
  RegisterClassW(&wc);
  frame = CreateWindowExW(0, wc.lpszClassName, L"game frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                          kWidth, kHeight, nullptr, nullptr, wc.hInstance, nullptr);
  Say("frame %ld\n", static_cast<long>(reinterpret_cast<LONG_PTR>(frame)));
  Say("desktop %ld\n", static_cast<long>(reinterpret_cast<LONG_PTR>(GetDesktopWindow())));
  // Commands are read on a thread of their own and run on the window's thread.
  std::thread([] {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, stdin)) PostMessageW(frame, kCommand, 0, reinterpret_cast<LPARAM>(new std::string(buffer)));
    PostMessageW(frame, WM_CLOSE, 0, 0);
  }).detach();
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
