// Test program for the login window: runs it modally, as the main window does, and prints the game
// address it captured on standard output.
//
//   login_demo [LOGIN_ADDRESS [VERSION_SERVICE]]
//     LOGIN_ADDRESS    stands for the login page (string 114)
//     VERSION_SERVICE  stands for the version service; the update run then starts as soon as the
//                      window is up, without waiting for the page (which Wine does not load)
//
// Prints "login ended" and "game url: <address>" when the login's modal run ends.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "local/string_ids.h"
#include "login/razudi_login.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "ui/win_app.h"

namespace {

class UpdatingLogin : public CRazudiLogin {
 protected:
  bool OnInitDialog() override {
    CRazudiLogin::OnInitDialog();
    StartUpdateRun();
    return true;
  }
};

class DemoApp : public CWinAppEx {
 public:
  explicit DemoApp(std::vector<std::wstring> args) : args_(std::move(args)) {}

  bool InitInstance() override {
    token_ = PlatformStartUp();
    if (!args_.empty()) resources::OverrideText(IDS_LOGIN_URL, args_[0]);
    const bool updating = args_.size() > 1;
    if (updating) resources::OverrideText(IDS_VERSION_SERVICE, args_[1]);
    std::wstring gameUrl;
    {
      std::unique_ptr<CRazudiLogin> login(updating ? new UpdatingLogin : new CRazudiLogin);
      int result = login->DoModal();
      gameUrl = login->GetGameUrl();
      std::printf("login ended %d\n", result);
      std::fflush(stdout);  // before the login window goes, which waits for an update run still going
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
