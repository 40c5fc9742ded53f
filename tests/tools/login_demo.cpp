// Test program for the login window: runs it modally, as the main window does, and prints the game
// address it captured on standard output.
//
//   login_demo [LOGIN_ADDRESS]   LOGIN_ADDRESS stands for the login page (string 114)
//
// Prints "login ended" and "game url: <address>" when the login's modal run ends.
#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "local/string_ids.h"
#include "login/razudi_login.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "ui/win_app.h"

namespace {

class DemoApp : public CWinAppEx {
 public:
  explicit DemoApp(std::vector<std::wstring> args) : args_(std::move(args)) {}

  bool InitInstance() override {
    token_ = PlatformStartUp();
    if (!args_.empty()) resources::OverrideText(IDS_LOGIN_URL, args_[0]);
    std::wstring gameUrl;
    {
      CRazudiLogin login;
      int result = login.DoModal();
      gameUrl = login.GetGameUrl();
      std::printf("login ended %d\n", result);
    }
    std::printf("game url: %s\n", text::ToUtf8(gameUrl).c_str());
    std::fflush(stdout);
    return false;
  }
  int ExitInstance() override {
    PlatformShutDown(token_);
    return CWinAppEx::ExitInstance();
  }

 private:
  std::vector<std::wstring> args_;
  std::uintptr_t token_ = 0;
};

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::wstring> args(argv + 1, argv + argc);
#else
int main(int argc, char** argv) {
  std::vector<std::wstring> args;
  for (int i = 1; i < argc; ++i) args.push_back(text::FromUtf8(argv[i]));
#endif
  DemoApp app(std::move(args));
  return RunApplication(app);
}
