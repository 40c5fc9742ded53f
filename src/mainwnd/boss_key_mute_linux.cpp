// Linux: the muted state of the page's web view, and the window's next "show".
#include "mainwnd/boss_key_mute.h"

#include <webkit2/webkit2.h>

#include "login/my_html_view.h"

namespace boss_key_mute {

namespace {

WebKitWebView* ViewOf(CMyHtmlView* page) { return page ? static_cast<WebKitWebView*>(page->Browser()) : nullptr; }

struct Waiting {
  std::function<void()> then;
  gulong handler = 0;
};

// One show only: the handler goes (and with it `waiting`) before `then` runs.
void OnShow(GtkWidget* window, gpointer data) {
  auto* waiting = static_cast<Waiting*>(data);
  std::function<void()> then = std::move(waiting->then);
  g_signal_handler_disconnect(window, waiting->handler);
  then();
}

void Free(gpointer data, GClosure*) { delete static_cast<Waiting*>(data); }

}  // namespace

bool PageMuted(CMyHtmlView* page) {
  WebKitWebView* view = ViewOf(page);
  return view && webkit_web_view_get_is_muted(view);
}

void MutePage(CMyHtmlView* page, bool mute) {
  if (WebKitWebView* view = ViewOf(page)) webkit_web_view_set_is_muted(view, mute);
}

void WhenShown(ui::WindowHandle window, std::function<void()> then) {
  auto* waiting = new Waiting{std::move(then)};
  waiting->handler = g_signal_connect_data(static_cast<GtkWidget*>(window), "show", G_CALLBACK(&OnShow), waiting,
                                           &Free, GConnectFlags(0));
}

}  // namespace boss_key_mute
