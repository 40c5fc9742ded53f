// Test program for the skinned controls: opens one control and prints what happens on stdout.
//
//   skin_demo question [--owner X Y W H] [TITLE MESSAGE]   prints "result N"
//   skin_demo panel SECONDS                                 the question box's buttons without
//                                                           closing: "clicked ID", "tooltip shown"
//   skin_demo steady                                        the question box with Enter and
//                                                           Escape filtered out: "result N"
//   skin_demo early                                         a box that ends in its own start-up,
//                                                           before its modal run: "result 7"
//   skin_demo overlay X Y W H                               "frame N" per tick; hides after six
//                                                           ticks, shows again, ends after three
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "../tools/demo_main.h"
#include "platform/text.h"
#include "skin/custom_message_box.h"
#include "skin/menban_dlg.h"
#include "ui/win_app.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// A plain window from template 274 standing in for the main window that owns the controls.
class DemoOwner : public ui::CDialog {
 public:
  DemoOwner() : ui::CDialog(274) {}
};

// The question box's buttons reporting their clicks instead of ending the box.
class DemoPanel : public CCustomMessageBox {
 public:
  explicit DemoPanel(unsigned seconds) : seconds_(seconds) {}

 protected:
  bool OnInitDialog() override {
    CCustomMessageBox::OnInitDialog();
    okButton.SetTooltipText(L"确定这一步", true);
    SetTimer(1, seconds_ * 1000);
    SetTimer(2, 100);
    return true;
  }
  void OnOK() override { Say("clicked 1"); }
  void OnCancel() override { Say("clicked 2"); }
  bool OnTick(ui::Message& m) {
    if (m.wParam == 1) {
      EndDialog(0);
    } else if (m.wParam == 2 && okButton.IsTooltipShowing() != tooltipShown_) {
      tooltipShown_ = !tooltipShown_;
      Say(tooltipShown_ ? "tooltip shown" : "tooltip hidden");
    }
    return true;
  }
  void OnCloseClicked() { Say("clicked 1001"); }
  DECLARE_MESSAGE_MAP()

 private:
  unsigned seconds_;
  bool tooltipShown_ = false;
};

BEGIN_MESSAGE_MAP(DemoPanel, CCustomMessageBox)
  ON_MESSAGE(ui::kWmTimer, OnTick)
  ON_BN_CLICKED(kCloseId, OnCloseClicked)
END_MESSAGE_MAP()

// A box that must not close by the keyboard: Enter and Escape never reach the dialog.
class DemoSteady : public CCustomMessageBox {
 public:
  bool PreTranslateMessage(ui::QueuedMessage& msg) override {
    if (IsEnterOrEscape(msg)) {
      Say(msg.wParam == ui::kVkReturn ? "filtered Enter" : "filtered Escape");
      return true;
    }
    return CCustomMessageBox::PreTranslateMessage(msg);
  }
};

// A box whose start-up ends it at once: the modal run must end without ever showing it.
class DemoEarly : public CCustomMessageBox {
 protected:
  bool OnInitDialog() override {
    CCustomMessageBox::OnInitDialog();
    EndDialog(7);
    return true;
  }
};

// The overlay with its script: six ticks shown, a pause hidden, three ticks shown again.
class DemoOverlay : public CMenbanDlg {
 public:
  explicit DemoOverlay(ui::CRect place) : place_(place) {}

 protected:
  bool OnTick(ui::Message& m) {
    if (m.wParam == 9) {  // the pause is over
      KillTimer(9);
      Say("shown");
      ShowOver(place_);
      return true;
    }
    CMenbanDlg::OnWndMsg(m);
    if (m.wParam != kTimerId) return true;
    ++ticks_;
    Say("frame " + std::to_string(CurrentFrame()));
    if (ticks_ == 1) Post(ui::kWmUser + 1, 42, 0);  // comes back through the message loop
    if (ticks_ == 2) {
      // Another timer's tick changes nothing.
      ui::Message other{ui::kWmTimer, 4999, 0, 0};
      CMenbanDlg::OnWndMsg(other);
      Say("after other timer " + std::to_string(CurrentFrame()));
    }
    if (ticks_ == 6) {
      HidePanel();
      Say("hidden");
      SetTimer(9, 700);
    } else if (ticks_ == 9) {
      HidePanel();
      PostQuitMessageCode(0);
    }
    return true;
  }
  bool OnPosted(ui::Message& m) {
    Say("posted " + std::to_string(m.wParam));
    return true;
  }
  DECLARE_MESSAGE_MAP()

 private:
  ui::CRect place_;
  int ticks_ = 0;
};

BEGIN_MESSAGE_MAP(DemoOverlay, CMenbanDlg)
  ON_MESSAGE(ui::kWmTimer, OnTick)
  ON_MESSAGE(ui::kWmUser + 1, OnPosted)
END_MESSAGE_MAP()

class DemoApp : public CWinAppEx {
 public:
  explicit DemoApp(std::vector<std::wstring> args) : args_(std::move(args)) {}

  // The question box and the panel run modally here; the overlay is modeless and runs in the
  // application's message loop until its script posts the quit message.
  bool InitInstance() override {
    token_ = PlatformStartUp();
    if (!args_.empty() && args_[0] == L"overlay") return StartOverlay();
    SetExitCode(RunModal() ? 0 : 2);
    return false;
  }
  int ExitInstance() override {
    PlatformShutDown(token_);
    return CWinAppEx::ExitInstance();
  }

 private:
  int Arg(std::size_t i) const { return i < args_.size() ? text::ReadDecimal(args_[i]) : 0; }

  bool StartOverlay() {
    ui::CRect place{Arg(1), Arg(2), Arg(1) + Arg(3), Arg(2) + Arg(4)};
    overlay_ = std::make_unique<DemoOverlay>(place);
    if (!overlay_->Create(CMenbanDlg::kTemplateId)) {
      SetExitCode(2);
      return false;
    }
    Say(overlay_->IsWindowVisible() ? "visible after create" : "hidden after create");
    overlay_->ShowOver(place);
    Say("shown");
    return true;
  }

  bool RunModal() {
    if (args_.empty()) return false;
    const std::wstring& what = args_[0];
    if (what == L"question") {
      std::size_t at = 1;
      DemoOwner owner;
      if (args_.size() > at && args_[at] == L"--owner") {
        owner.Create(274);
        owner.SetWindowPos(Arg(at + 1), Arg(at + 2), Arg(at + 3), Arg(at + 4), ui::kSwpNoZOrder);
        owner.ShowWindow(ui::kSwShow);
        SetMainWnd(&owner);
        at += 5;
      }
      CCustomMessageBox box;
      if (args_.size() >= at + 2) box.SetTitleAndText(args_[at], args_[at + 1]);
      int result = box.DoModal();
      SetMainWnd(nullptr);
      Say("result " + std::to_string(result));
      return true;
    }
    if (what == L"steady") {
      DemoSteady box;
      Say("result " + std::to_string(box.DoModal()));
      return true;
    }
    if (what == L"early") {
      DemoEarly box;
      Say("result " + std::to_string(box.DoModal()));
      return true;
    }
    if (what == L"panel") {
      DemoPanel panel(static_cast<unsigned>(Arg(1) > 0 ? Arg(1) : 10));
      panel.DoModal();
      Say("panel closed");
      return true;
    }
    return false;
  }

  std::vector<std::wstring> args_;
  std::uintptr_t token_ = 0;
  std::unique_ptr<DemoOverlay> overlay_;
};

}  // namespace

DEMO_ENTRY { return RunDemo<DemoApp>(argc, argv); }
