// The application object: one per process; its InitInstance decides what the process does.
#pragma once

namespace ui {
class CWnd;
}

class CWinAppEx {
 public:
  CWinAppEx();
  virtual ~CWinAppEx();
  CWinAppEx(const CWinAppEx&) = delete;
  CWinAppEx& operator=(const CWinAppEx&) = delete;

  // True to go on into the message loop; false to end the process through ExitInstance.
  virtual bool InitInstance() { return true; }
  // The process exit code.
  virtual int ExitInstance() { return exitCode_; }

  static CWinAppEx* Current() { return current_; }

  // The main window: owner of dialogs made without a parent.
  ui::CWnd* GetMainWnd() const { return mainWnd_; }
  void SetMainWnd(ui::CWnd* wnd) { mainWnd_ = wnd; }

 protected:
  // Runs the message loop until the quit message; its code becomes the exit code.
  void Run();
  void SetExitCode(int code) { exitCode_ = code; }

 private:
  friend int RunApplication(CWinAppEx& app);
  int exitCode_ = 0;
  ui::CWnd* mainWnd_ = nullptr;
  static CWinAppEx* current_;
};

// The process's life: InitInstance, the message loop when it returned true, then ExitInstance.
int RunApplication(CWinAppEx& app);

// Ends the message loop of the calling thread with `code`.
void PostQuitMessageCode(int code);
