// Linux: the early login page load. The web and network processes start, and the page's request
// goes out, while the launcher still builds its windows; the first site takes the view over.
#include "login/early_load_linux.h"

#include <webkit2/webkit2.h>

#include "login/web_context_linux.h"
#include "platform/timeline.h"

namespace early_load {

namespace {

struct Load {
  Handed state;
  bool firstDecided = false;
};

Load*& Current() {
  static Load* load = nullptr;
  return load;
}

// The first navigation is the load itself and goes on; any later one (a redirect, a frame, the
// page's own script) waits for the site, which alone knows what the launcher does with it.
gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* load = static_cast<Load*>(data);
  if (!load->firstDecided) {
    load->firstDecided = true;
    return FALSE;
  }
  load->state.held.push_back(WEBKIT_POLICY_DECISION(g_object_ref(decision)));
  return TRUE;
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  Handed& state = static_cast<Load*>(data)->state;
  static const wchar_t* const kNames[] = {L"early load started (request sent)", L"early load redirected",
                                          L"early load committed (first bytes in)", L"early load finished"};
  TimelineMark(kNames[event]);
  if (event == WEBKIT_LOAD_COMMITTED) state.committed = true;
  if (event == WEBKIT_LOAD_FINISHED && !state.failed) state.finished = true;
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data) {
  static_cast<Load*>(data)->state.failed = true;
  return FALSE;
}

// Loads `uri` in `view`, whose reference the load keeps until it is taken.
void Begin(WebKitWebView* view, const std::string& uri) {
  Handed previous;
  if (Take(previous)) Drop(previous);
  auto* load = new Load;
  load->state.view = view;
  load->state.uri = uri;
  g_signal_connect(view, "decide-policy", G_CALLBACK(&OnDecidePolicy), load);
  g_signal_connect(view, "load-changed", G_CALLBACK(&OnLoadChanged), load);
  g_signal_connect(view, "load-failed", G_CALLBACK(&OnLoadFailed), load);
  Current() = load;
  webkit_web_view_load_uri(view, uri.c_str());
}

}  // namespace

void Start(const std::string& uri) {
  static bool started = false;
  if (started || uri.empty()) return;
  started = true;
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitWebView* view = web_context::NewView(content);
  g_object_unref(content);
  if (view) Begin(WEBKIT_WEB_VIEW(g_object_ref_sink(view)), uri);
}

bool Take(Handed& out) {
  Load* load = Current();
  Current() = nullptr;
  if (!load) return false;
  g_signal_handlers_disconnect_by_data(load->state.view, load);
  out = std::move(load->state);
  delete load;
  return true;
}

void Drop(Handed& handed) {
  for (WebKitPolicyDecision* decision : handed.held) {
    webkit_policy_decision_ignore(decision);
    g_object_unref(decision);
  }
  handed.held.clear();
  if (handed.view) g_object_unref(handed.view);
  handed.view = nullptr;
}

}  // namespace early_load
