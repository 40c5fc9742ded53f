// Linux: new windows of a page: a launcher window for its own site, the player's browser for others.
#include "login/page_popups_linux.h"

#include <webkit2/webkit2.h>

#include <algorithm>

#include "login/new_window_policy.h"
#include "login/page_permissions_linux.h"
#include "platform/debug_output.h"
#include "login/open_in_browser_linux.h"
#include "platform/text.h"
#include "ui/window_state.h"

namespace page_popups {

namespace {

const char kHomeKey[] = "vorlund-popup-home";
// The size of a popup whose script named none.
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
// The engine raises every popup's size to at least this; a popup that named no size (a link with
// a target, window.open without features) arrives with exactly this floor.
constexpr int kEngineFloor = 100;

int Within(int asked, int fallback, int room) {
  const int side = asked > kEngineFloor ? asked : fallback;
  return room > 0 ? std::min(side, room) : side;
}

// The page has its first content: the window takes the size the script asked for (the page's
// area, as window.open's width and height mean), kept inside the work area, and shows.
void OnReadyToShow(WebKitWebView* view, gpointer window) {
  GdkRectangle asked{};
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &asked);
  const ui::CRect area = ui::WorkArea();
  gtk_window_set_default_size(GTK_WINDOW(window), Within(asked.width, kDefaultWidth, area.Width()),
                              Within(asked.height, kDefaultHeight, area.Height()));
  gtk_widget_show_all(GTK_WIDGET(window));
}

// window.close() from the page.
void OnClose(WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }

void OnTitle(WebKitWebView* view, GParamSpec*, gpointer window) {
  const char* title = webkit_web_view_get_title(view);
  gtk_window_set_title(GTK_WINDOW(window), title ? title : "");
}

GtkWidget* OnCreateInPopup(WebKitWebView* view, WebKitNavigationAction* action, gpointer) {
  const char* home = static_cast<const char*>(g_object_get_data(G_OBJECT(view), kHomeKey));
  return Create(view, action, text::FromUtf8(home ? home : ""));
}

// The settings (and with them the popup blocker's) are the opener's; the launcher's own page
// scripts are not: the popup's frames and clicks are nothing the opener's site watches.
GtkWidget* NewPopup(WebKitWebView* opener, const std::wstring& home) {
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "settings",
                                            webkit_web_view_get_settings(opener), nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* owner = gtk_widget_get_toplevel(GTK_WIDGET(opener));
  if (GTK_IS_WINDOW(owner)) {
    gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(owner));
    gtk_window_set_destroy_with_parent(GTK_WINDOW(window), TRUE);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER_ON_PARENT);
  }
  // A question box over the main window is modal to its window group: the popup keeps its input
  // in a group of its own, as modeless dialogs do.
  GtkWindowGroup* group = gtk_window_group_new();
  gtk_window_group_add_window(group, GTK_WINDOW(window));
  g_object_unref(group);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_object_set_data_full(G_OBJECT(view), kHomeKey, g_strdup(text::ToUtf8(home).c_str()), g_free);
  g_signal_connect(view, "ready-to-show", G_CALLBACK(&OnReadyToShow), window);
  g_signal_connect(view, "close", G_CALLBACK(&OnClose), window);
  g_signal_connect(view, "notify::title", G_CALLBACK(&OnTitle), window);
  g_signal_connect(view, "create", G_CALLBACK(&OnCreateInPopup), nullptr);
  page_permissions::Watch(WEBKIT_WEB_VIEW(view));  // its requests are asked and answered as its opener's
  return view;
}

}  // namespace

GtkWidget* Create(WebKitWebView* opener, WebKitNavigationAction* action, const std::wstring& home) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  const char* shown = webkit_web_view_get_uri(opener);
  const std::string target = uri ? uri : "";
  switch (new_window_policy::Decide(home, text::FromUtf8(shown ? shown : ""), text::FromUtf8(target),
                                    webkit_navigation_action_is_user_gesture(action))) {
    case new_window_policy::Way::LauncherWindow:
      DebugOutput(text::FromUtf8("new window: launcher window " + target));
      return NewPopup(opener, home);
    case new_window_policy::Way::DefaultBrowser:
      DebugOutput(text::FromUtf8("new window: default browser " + target));
      open_in_browser::Open(target);
      return nullptr;
    case new_window_policy::Way::Blocked:
      break;
  }
  DebugOutput(text::FromUtf8("new window: blocked " + target));
  return nullptr;
}

}  // namespace page_popups
