// Linux: the message is handed to the main loop, which runs it through the window's message map;
// the worker waits for the answer.
#include "ui/send_from_worker.h"

#include <future>

#include <gtk/gtk.h>

namespace ui {

namespace {

struct SentMessage {
  GWeakRef widget;
  Message m;
  std::promise<std::intptr_t> answer;
};

gboolean Deliver(gpointer data) {
  auto* sent = static_cast<SentMessage*>(data);
  std::intptr_t result = 0;
  if (gpointer widget = g_weak_ref_get(&sent->widget)) {
    if (CWnd* wnd = CWnd::FromHandle(widget)) result = wnd->WindowProc(sent->m);
    g_object_unref(widget);
  }
  sent->answer.set_value(result);
  return G_SOURCE_REMOVE;
}

}  // namespace

std::intptr_t SendFromWorker(WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (!window) return 0;
  SentMessage sent;
  g_weak_ref_init(&sent.widget, window);
  sent.m = Message{message, wParam, lParam, 0};
  std::future<std::intptr_t> answer = sent.answer.get_future();
  // Ahead of posted messages and idle work, as a sent message is on Windows.
  g_idle_add_full(G_PRIORITY_HIGH_IDLE, &Deliver, &sent, nullptr);
  std::intptr_t result = answer.get();
  g_weak_ref_clear(&sent.widget);
  return result;
}

}  // namespace ui
