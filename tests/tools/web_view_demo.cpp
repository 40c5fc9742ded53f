// Test program for the web views: a window at the screen's top-left corner hosting the browser
// site and/or the game page view, printing each event as a line on stdout.
//
//   web_view_demo site URL [MARK]      the browser site over the whole window; navigations whose
//                                      address contains MARK are cancelled
//   web_view_demo view URL             the game page view over the whole window (link clicks are
//                                      traced on stderr)
//   web_view_demo both URL URL         the site on the left half, the view on the right half
//   web_view_demo lend URL URL         the site as the login form is (it lends its web view) on
//                                      URL; after "end" its window goes, the site stays, and a
//                                      second window opens the view on the second URL
//
// Lines out: "activated 1|0", "navigating URL", "cancelled URL", "loaded URL" (site),
// "view loaded URL" (view), "view id ID clip 1|0", "location URL", "document window 1|0",
// "placed 1|0", "parent context menu" (one reached the window holding the view),
// "muted 1|0|-1" (the view's sound as the platform reports it).
// Commands on stdin, one a line: "navigate URL" (site), "view URL", "refresh", "location",
// "docwindow", "contextmenu" (sent to the view), "hide" (the window hides as the boss key
// hides the main window), "show", "muted", "mute" (the platform mutes the view itself), "place L T R B" (site), "key VK" (site: hands a key-down to the page, prints
// "key 1|0|-1"), "quit" (also at the end of the input), "end" (the window is destroyed before
// the views are deleted).
#include <cstdio>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo_main.h"
#include "login/my_html_view.h"
#include "login/web_browser_base.h"
#include "mainwnd/boss_key_mute.h"
#include "platform/text.h"
#include "ui/dialog.h"
#include "ui/win_app.h"
#include "view_state.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr unsigned kCommandMessage = ui::kWmUser + 1;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string U(const std::wstring& s) { return text::ToUtf8(s); }

class DemoSite : public CWebBrowserBase {
 public:
  DemoSite(ui::CWnd& host, std::wstring mark, bool lends) : host_(host), mark_(std::move(mark)) {
    lendsView = lends;
  }
  ui::WindowHandle HostWindow() override { return host_.GetSafeHwnd(); }
  void OnNavigating(const std::wstring& url, bool& cancel) override {
    Say("navigating " + U(url));
    if (!mark_.empty() && url.find(mark_) != std::wstring::npos) {
      cancel = true;
      Say("cancelled " + U(url));
    }
  }
  void OnPageLoaded(const std::wstring& url) override { Say("loaded " + U(url)); }

 private:
  ui::CWnd& host_;
  std::wstring mark_;
};

class DemoView : public CMyHtmlView {
 protected:
  void OnDocumentComplete(const std::wstring& url) override {
    Say("view loaded " + U(url));
    CMyHtmlView::OnDocumentComplete(url);
  }
};

// Lines of stdin, handed to the window through its message queue. It lives as long as the
// process: its thread may still wait for input when the window is gone.
class CommandReader {
 public:
  void Start(ui::CWnd* window) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      window_ = window;
      if (!lines_.empty()) window_->Post(kCommandMessage);  // lines that came between two windows
      if (reading_) return;
      reading_ = true;
    }
    std::thread([this] {
      std::string line;
      while (std::getline(std::cin, line)) Push(line);
      Push("quit");
    }).detach();
  }
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    window_ = nullptr;
  }
  bool Pop(std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (lines_.empty()) return false;
    line = lines_.front();
    lines_.pop_front();
    return true;
  }

 private:
  void Push(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(line);
    if (window_) window_->Post(kCommandMessage);
  }
  std::mutex mutex_;
  ui::CWnd* window_ = nullptr;
  bool reading_ = false;
  std::deque<std::string> lines_;
};

CommandReader& Reader() {
  static CommandReader* reader = new CommandReader;
  return *reader;
}

class DemoWindow : public ui::CDialog {
 public:
  explicit DemoWindow(std::vector<std::wstring> args) : ui::CDialog(274), args_(std::move(args)) {}
  // The site lives on after the window (lend mode).
  std::unique_ptr<DemoSite> TakeSite() { return std::move(site_); }

 protected:
  bool OnInitDialog() override {
    ui::CDialog::OnInitDialog();
    SetWindowPos(0, 0, kWidth, kHeight, ui::kSwpNoZOrder);
    const bool lends = args_[0] == L"lend";
    const std::wstring mode = lends ? L"site" : args_[0];
    std::wstring siteUrl = mode == L"view" ? std::wstring() : args_[1];
    std::wstring viewUrl = mode == L"view" ? args_[1] : mode == L"both" && args_.size() > 2 ? args_[2] : L"";
    ui::CRect siteRect{0, 0, mode == L"both" ? kWidth / 2 : kWidth, kHeight};
    if (!siteUrl.empty()) {
      std::wstring mark = mode == L"site" && !lends && args_.size() > 2 ? args_[2] : L"";
      site_ = std::make_unique<DemoSite>(*this, mark, lends);
      Say(std::string("control ") + (site_->HasControl() ? "1" : "0"));
      Say(std::string("document window ") + (site_->FindDocumentWindow() ? "1" : "0"));
      bool first = site_->Activate();
      bool second = site_->Activate();
      Say(std::string("activated ") + (first ? "1" : "0") + " " + (second ? "1" : "0"));
      site_->SetPlacement(siteRect);
      site_->Navigate(siteUrl);
    }
    if (!viewUrl.empty()) {
      view_ = std::make_unique<DemoView>();
      bool made = view_->Create(ui::kWsChild | ui::kWsVisible, ui::CRect{}, this, CMyHtmlView::kControlId);
      Say(std::string("view created ") + (made ? "1" : "0"));
      Say("view id " + std::to_string(view_->GetDlgCtrlID()) + " clip " +
          ((view_->GetStyle() & ui::kWsClipChildren) ? "1" : "0"));
      view_->Navigate(viewUrl);
      view_->MoveWindow(ui::CRect{siteUrl.empty() ? 0 : kWidth / 2, 0, kWidth, kHeight}, true);
    }
    Reader().Start(this);
    return true;
  }

  // A context-menu message that the view let through to its parent.
  bool OnContextMenu(ui::Message&) {
    Say("parent context menu");
    return true;
  }

  bool OnCommandLine(ui::Message&) {
    std::string line;
    while (Reader().Pop(line)) Run(line);
    return true;
  }
  DECLARE_MESSAGE_MAP()

 private:
  void Run(const std::string& line) {
    std::istringstream in(line);
    std::string verb, rest;
    in >> verb;
    std::getline(in >> std::ws, rest);
    std::wstring argument = text::FromUtf8(rest);
    if (verb == "quit") {
      // The views go before their window, as their owners let them go.
      Reader().Stop();
      view_.reset();
      site_.reset();
      EndDialog(0);
    } else if (verb == "end") {
      // The window goes first and the views with the window object afterwards, as the login
      // popup's window goes before its object.
      Reader().Stop();
      EndDialog(0);
    } else if (verb == "navigate" && site_) {
      site_->Navigate(argument);
    } else if (verb == "view" && view_) {
      view_->Navigate(argument);
    } else if (verb == "contextmenu" && view_) {
      view_->Send(ui::kWmContextMenu, reinterpret_cast<std::uintptr_t>(view_->GetSafeHwnd()), -1);
      Say("context menu sent");
    } else if (verb == "refresh" && view_) {
      view_->Refresh();
    } else if (verb == "hide" && view_) {
      ShowWindow(ui::kSwHide);
      boss_key_mute::WhileHidden(*this, [this] { return view_.get(); });
    } else if (verb == "show") {
      ShowWindow(ui::kSwShow);
    } else if (verb == "muted" && view_) {
      Say("muted " + std::to_string(PlatformMuted(view_->Browser())));
    } else if (verb == "mute" && view_) {
      PlatformMute(view_->Browser());
    } else if (verb == "location" && view_) {
      Say("location " + U(view_->LocationUrl()));
    } else if (verb == "docwindow" && site_) {
      Say(std::string("document window ") + (site_->FindDocumentWindow() ? "1" : "0"));
    } else if (verb == "key" && site_) {
      ui::QueuedMessage key{GetSafeHwnd(), ui::kWmKeyDown, static_cast<std::uintptr_t>(std::stoul("0" + rest)), 0};
      Say("key " + std::to_string(site_->TranslateDocumentKey(key)));
    } else if (verb == "place" && site_) {
      std::istringstream numbers(rest);
      ui::CRect r;
      numbers >> r.left >> r.top >> r.right >> r.bottom;
      Say(std::string("placed ") + (site_->SetPlacement(r) ? "1" : "0"));
    }
  }

  std::vector<std::wstring> args_;
  std::unique_ptr<DemoSite> site_;
  std::unique_ptr<DemoView> view_;
};

BEGIN_MESSAGE_MAP(DemoWindow, ui::CDialog)
  ON_MESSAGE(kCommandMessage, OnCommandLine)
  ON_MESSAGE(ui::kWmContextMenu, OnContextMenu)
END_MESSAGE_MAP()

class DemoApp : public DemoAppBase {
 public:
  using DemoAppBase::DemoAppBase;

 protected:
  bool Start() override {
    const std::wstring& mode = args_.empty() ? L"" : args_[0];
    if (args_.size() < 2 || (mode != L"site" && mode != L"view" && mode != L"both" && mode != L"lend") ||
        (mode == L"lend" && args_.size() < 3)) {
      SetExitCode(2);
      return false;
    }
    std::unique_ptr<DemoSite> lent;  // outlives its window, as the login form does the login window
    if (mode == L"lend") {
      DemoWindow window(args_);
      window.DoModal();
      lent = window.TakeSite();
      Say("site window closed");
    }
    {
      DemoWindow window(mode == L"lend" ? std::vector<std::wstring>{L"view", args_[2]} : args_);
      window.DoModal();
    }
    lent.reset();
    Say("closed");
    return false;
  }
};

}  // namespace

DEMO_ENTRY { return RunDemo<DemoApp>(argc, argv); }
