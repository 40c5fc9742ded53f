// Linux: the game page view as a layout on the parent's surface, with link clicks of the top
// document reported by a page script of the launcher's own script world.
#include "login/my_html_view.h"

#include <webkit2/webkit2.h>

#include "login/html_view_native.h"
#include "login/web_context_linux.h"
#include "platform/text.h"
#include "ui/controls_linux.h"

namespace {

// From the clicked element up to the first link; a link with a target reports the address it
// leads to. The page's own handling of the click goes on as usual.
const char kLinkClickScript[] =
    "document.addEventListener('click', function (event) {"
    "  for (var e = event.target; e; e = e.parentElement) {"
    "    if (e.tagName === 'a' || e.tagName === 'A') {"
    "      if (e.hasAttribute('href'))"
    "        window.webkit.messageHandlers.vorlundLinkClick.postMessage("
    "            typeof e.href === 'string' ? e.href : e.getAttribute('href'));"
    "      return;"
    "    }"
    "  }"
    "}, false);";
const char kLinkClickHandler[] = "vorlundLinkClick";

WebKitWebView* ViewOf(CWebBrowserBase& site) { return static_cast<WebKitWebView*>(site.Browser()); }

// A script injected into every new top document by the view itself follows the current
// document, so there is nothing to move when a document completes.
class ScriptClickTrace : public ClickTrace {
 public:
  explicit ScriptClickTrace(WebKitWebView* view) : view_(view) {
    if (!view_) return;
    g_object_ref(view_);
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
    WebKitUserScript* script =
        webkit_user_script_new_for_world(kLinkClickScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, web_context::kScriptWorld,
                                         nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    g_signal_connect(content, "script-message-received::vorlundLinkClick", G_CALLBACK(&OnClick), nullptr);
    webkit_user_content_manager_register_script_message_handler_in_world(content, kLinkClickHandler,
                                                                         web_context::kScriptWorld);
  }
  ~ScriptClickTrace() override {
    if (!view_) return;
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
    g_signal_handlers_disconnect_by_func(content, reinterpret_cast<gpointer>(&OnClick), nullptr);
    webkit_user_content_manager_unregister_script_message_handler_in_world(content, kLinkClickHandler,
                                                                           web_context::kScriptWorld);
    g_object_unref(view_);
  }
  void Reconnect() override {}

 private:
  static void OnClick(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    char* href = jsc_value_to_string(value);
    TraceLinkClick(text::FromUtf8(href));
    g_free(href);
  }

  WebKitWebView* view_;
};

// Right clicks that the page does not take reach the view's own window: they stop there as a
// context-menu message instead of going on to the parent. The page's own menu is the view's.
gboolean OnViewButton(GtkWidget* widget, GdkEventButton* e, gpointer) {
  if (e->type != GDK_BUTTON_PRESS || e->button != 3) return FALSE;
  if (ui::CWnd* wnd = ui::CWnd::FromHandle(widget))
    wnd->Send(ui::kWmContextMenu, reinterpret_cast<std::uintptr_t>(widget),
              ui::MakeLParam(int(e->x_root), int(e->y_root)));
  return TRUE;
}

}  // namespace

std::unique_ptr<ClickTrace> ClickTrace::Make(CWebBrowserBase& site) {
  return std::make_unique<ScriptClickTrace>(ViewOf(site));
}

ui::WindowHandle CreateViewWindow(ui::CWnd* parent, unsigned long style, const ui::CRect& rect, int id) {
  auto* surface = static_cast<GtkWidget*>(ui::SurfaceOf(parent->GetSafeHwnd()));
  if (!surface) return nullptr;
  GtkWidget* view = gtk_layout_new(nullptr, nullptr);
  gtk_widget_set_name(view, "MyWebBrowser");
  g_object_set_data(G_OBJECT(view), "vorlund.id", GINT_TO_POINTER(id));
  g_object_set_data(G_OBJECT(view), "vorlund.style", GSIZE_TO_POINTER(style));
  gtk_widget_add_events(view, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(view, "button-press-event", G_CALLBACK(&OnViewButton), nullptr);
  gtk_widget_set_size_request(view, rect.Width(), rect.Height());
  gtk_layout_put(GTK_LAYOUT(surface), view, rect.left, rect.top);
  gtk_widget_set_visible(view, (style & ui::kWsVisible) != 0);
  return view;
}

void CMyHtmlView::Refresh() { native_->site.Reload(); }

std::wstring CMyHtmlView::LocationUrl() const {
  WebKitWebView* view = ViewOf(native_->site);
  const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
  return uri ? text::FromUtf8(uri) : std::wstring();
}
