// The entry of a test program built on the class library: its application object is made from
// the arguments after the program's name, as wide text on both editions.
#pragma once

#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/text.h"
#include "ui/win_app.h"

#ifdef _WIN32
#define DEMO_ENTRY int wmain(int argc, wchar_t** argv)
inline std::vector<std::wstring> DemoArguments(int argc, wchar_t** argv) { return {argv + 1, argv + argc}; }
#else
#define DEMO_ENTRY int main(int argc, char** argv)
inline std::vector<std::wstring> DemoArguments(int argc, char** argv) {
  std::vector<std::wstring> args;
  for (int i = 1; i < argc; ++i) args.push_back(text::FromUtf8(argv[i]));
  return args;
}
#endif

// Runs App(arguments) as the process's application.
template <class App, class Char>
int RunDemo(int argc, Char** argv) {
  App app(DemoArguments(argc, argv));
  return RunApplication(app);
}

// An application object that runs the platform start-up before Start and its end at the exit.
class DemoAppBase : public CWinAppEx {
 public:
  explicit DemoAppBase(std::vector<std::wstring> args) : args_(std::move(args)) {}

 protected:
  bool InitInstance() override {
    token_ = PlatformStartUp();
    return Start();
  }
  int ExitInstance() override {
    PlatformShutDown(token_);
    return CWinAppEx::ExitInstance();
  }
  // What the program does; true goes on into the message loop.
  virtual bool Start() = 0;

  std::vector<std::wstring> args_;

 private:
  std::uintptr_t token_ = 0;
};
