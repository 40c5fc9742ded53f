// Test program for the main window on its own: runs CRazudi_KtDlg modally as the launcher does,
// with the login and the page view left out (login_and_page_stand_in.cpp).
//
//   main_window_demo URL     prints "result N" when the dialog has ended
#include <cstdio>
#include <string>

#include "app/startup.h"
#include "mainwnd/razudi_kt_dlg.h"
#include "platform/text.h"
#include "ui/win_app.h"

std::wstring standInGameUrl;  // what the login stand-in gives

namespace {

class DemoApp : public CWinAppEx {
 public:
  bool InitInstance() override {
    token_ = PlatformStartUp();
    CRazudi_KtDlg dialog;
    SetMainWnd(&dialog);
    int result = dialog.DoModal();
    SetMainWnd(nullptr);
    std::printf("result %d\n", result);
    std::fflush(stdout);
    return false;
  }
  int ExitInstance() override {
    PlatformShutDown(token_);
    return CWinAppEx::ExitInstance();
  }

 private:
  std::uintptr_t token_ = 0;
};

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  if (argc > 1) standInGameUrl = argv[1];
#else
int main(int argc, char** argv) {
  if (argc > 1) standInGameUrl = text::FromUtf8(argv[1]);
#endif
  DemoApp app;
  return RunApplication(app);
}
