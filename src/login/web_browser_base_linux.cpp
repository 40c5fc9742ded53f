// Linux: the login form's browser site as a WebKitGTK view placed on the host window's surface.
#include "login/web_browser_base.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <set>
#include <string>

#include "login/offline_view_linux.h"
#include "login/page_popups_linux.h"
#include "login/web_context_linux.h"
#include "platform/text.h"
#include "platform/timeline.h"
#include "ui/controls_linux.h"
#include "ui/run_loop_linux.h"

namespace {

// Reports the completed load of every frame below the top document (the top one is reported by
// the view's own load events), as the frame's "load" event fires.
const char kFrameLoadScript[] =
    "if (window !== window.top) {"
    "  window.addEventListener('load', function () {"
    "    window.webkit.messageHandlers.vorlundFrameLoaded.postMessage(String(window.location.href));"
    "  });"
    "}";
const char kFrameLoadHandler[] = "vorlundFrameLoaded";

ui::CRect HostClientRect(ui::WindowHandle host) {
  if (ui::CWnd* wnd = ui::CWnd::FromHandle(host)) return wnd->GetClientRect();
  GtkAllocation a{};
  gtk_widget_get_allocation(static_cast<GtkWidget*>(host), &a);
  return ui::CRect{0, 0, a.width, a.height};
}

// Virtual key → key symbol, for the keys the host hands to the page.
guint KeyvalOf(unsigned vk, bool shift) {
  switch (vk) {
    case 0x08: return GDK_KEY_BackSpace;
    case 0x09: return shift ? GDK_KEY_ISO_Left_Tab : GDK_KEY_Tab;
    case 0x0D: return GDK_KEY_Return;
    case 0x1B: return GDK_KEY_Escape;
    case 0x20: return GDK_KEY_space;
    default: break;
  }
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return gdk_unicode_to_keyval(g_ascii_tolower(char(vk)));
  return 0;
}

}  // namespace

struct WebBrowserNative {
  CWebBrowserBase* site = nullptr;
  WebKitWebView* view = nullptr;  // our own reference
  bool pageCreated = false;       // a document has been committed in the view
  bool loadFailed = false;        // the current load ended without a document (cancelled, refused)
  bool oldDocument = false;       // the view still shows the document of the site it came from
  bool loadStarted = false;       // the load Navigate asked for has started (or ended)
  std::set<std::string> oldHistory;  // the addresses of that site's back and forward list
  std::unique_ptr<OfflineView> offline;  // our page for a top document that cannot be shown
  bool markDraw = false;          // the timeline marks the view's next draw

  // The offline page is seen even where the site keeps its view hidden until a document loads
  // (the login form): it takes the place the page would have.
  void WatchFailures() {
    offline = std::make_unique<OfflineView>(view, [this] {
      if ((site->placement.Width() == 0 || site->placement.Height() == 0) && site->layoutRect.Width() > 0 &&
          site->layoutRect.Height() > 0)
        site->SetPlacement(site->layoutRect);
    });
  }

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer data) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    auto* self = static_cast<WebBrowserNative*>(data);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (self->offline && self->offline->TakesNavigation(uri)) {
      if (!uri || !offline::IsRetryAddress(text::FromUtf8(uri))) return FALSE;  // the offline page's own load
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    bool cancel = self->IntoOldHistory(action, uri);
    if (!cancel) self->site->OnNavigating(text::FromUtf8(uri ? uri : ""), cancel);
    if (!cancel) return FALSE;  // the view's own decision
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  // A load that failed completes no document (a cancelled redirect, for one). Where the site
  // cannot be reached our own page stands in for the engine's; it completes no document either.
  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
    auto* self = static_cast<WebBrowserNative*>(data);
    self->loadStarted = true;
    self->loadFailed = true;
    return self->offline && self->offline->OnLoadFailed(uri, error);
  }

  static void MarkLoad(WebKitWebView* view, WebKitLoadEvent event) {
    static const wchar_t* const kNames[] = {L"load started (request sent)", L"load redirected",
                                            L"load committed (first bytes in)", L"load finished"};
    const char* uri = webkit_web_view_get_uri(view);
    TimelineMark(std::wstring(kNames[event]) + L" " + text::FromUtf8(uri ? uri : ""));
  }

  // For the timeline: when a view that was hidden is next drawn on its window.
  static gboolean OnDrawn(GtkWidget*, cairo_t*, gpointer data) {
    auto* self = static_cast<WebBrowserNative*>(data);
    if (self->markDraw) TimelineMark(L"view drawn, shown");
    self->markDraw = false;
    return FALSE;
  }

  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<WebBrowserNative*>(data);
    if (TimelineWanted()) MarkLoad(view, event);
    self->loadStarted = true;
    if (event == WEBKIT_LOAD_STARTED) self->loadFailed = false;
    if (event == WEBKIT_LOAD_COMMITTED) {
      self->pageCreated = true;
      if (self->oldDocument) {
        self->oldDocument = false;
        self->site->SetPlacement(self->site->placement);
      }
    }
    if (event != WEBKIT_LOAD_FINISHED || self->loadFailed) return;
    if (self->offline && self->offline->OwnsFinishedLoad()) return;
    const char* uri = webkit_web_view_get_uri(view);
    self->site->OnPageLoaded(text::FromUtf8(uri ? uri : ""));
  }

  // The host window is going: the view leaves it first, so that its page lives on until the site
  // is deleted, as the control outlives its window on Windows. No window shows it any more: a
  // site that lends its view hands it to the next site made (see TakeOver).
  static void OnHostDestroyed(GtkWidget* surface, gpointer data) {
    auto* self = static_cast<WebBrowserNative*>(data);
    GtkWidget* view = self->view ? GTK_WIDGET(self->view) : nullptr;
    if (view && gtk_widget_get_parent(view) == surface) gtk_container_remove(GTK_CONTAINER(surface), view);
    if (view && self->site->lendsView) Unhosted() = self;
  }

  // The site whose host window has gone while its view lived, if it still exists.
  static WebBrowserNative*& Unhosted() {
    static WebBrowserNative* unhosted = nullptr;
    return unhosted;
  }

  // Moves the unhosted site's view to this one: the old site hears nothing more and has no
  // control from now on. The game page opens in the login form's view this way, so its web page,
  // compositor and compiled shaders serve on instead of being made again (about a tenth of a
  // second with software rendering). The old document stays unseen until a new one commits.
  bool TakeOver() {
    WebBrowserNative* from = Unhosted();
    Unhosted() = nullptr;
    if (!from || !from->view) return false;
    view = from->view;
    from->view = nullptr;
    from->offline.reset();
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    g_signal_handlers_disconnect_by_data(content, from);
    g_signal_handlers_disconnect_by_data(view, from);
    webkit_user_content_manager_remove_all_scripts(content);
    webkit_user_content_manager_unregister_script_message_handler_in_world(content, kFrameLoadHandler,
                                                                           web_context::kScriptWorld);
    oldDocument = true;
    RememberOldHistory();
    return true;
  }

  // A taken-over view keeps the back and forward list of the site it came from, which no control
  // made anew would have: going back (a page's history.back(), the mouse's back button) must not
  // bring the login form into the game page's window.
  void RememberOldHistory() {
    WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(view);
    GList* items = g_list_concat(webkit_back_forward_list_get_back_list(list),
                                 webkit_back_forward_list_get_forward_list(list));
    if (WebKitBackForwardListItem* current = webkit_back_forward_list_get_current_item(list))
      items = g_list_prepend(items, current);
    for (GList* i = items; i; i = i->next) {
      const char* uri = webkit_back_forward_list_item_get_uri(WEBKIT_BACK_FORWARD_LIST_ITEM(i->data));
      if (uri) oldHistory.insert(uri);
    }
    g_list_free(items);
  }

  bool IntoOldHistory(WebKitNavigationAction* action, const char* uri) const {
    return uri && webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD &&
           oldHistory.count(uri) > 0;
  }

  // window.open and links with a target; the page hears of no window when none opens here.
  static GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
    return page_popups::Create(view, action, static_cast<WebBrowserNative*>(data)->site->Url());
  }

  static void OnFrameLoaded(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    char* uri = jsc_value_to_string(value);
    static_cast<WebBrowserNative*>(data)->site->OnPageLoaded(text::FromUtf8(uri));
    g_free(uri);
  }
};

CWebBrowserBase::CWebBrowserBase() : native_(std::make_unique<WebBrowserNative>()) {
  native_->site = this;
  if (!native_->TakeOver()) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    GtkWidget* made = GTK_WIDGET(web_context::NewView(content));
    g_object_unref(content);
    if (!made) return;
    native_->view = WEBKIT_WEB_VIEW(g_object_ref_sink(made));
  }
  GtkWidget* made = GTK_WIDGET(native_->view);
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(native_->view);
  WebKitUserScript* script =
      webkit_user_script_new_for_world(kFrameLoadScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, web_context::kScriptWorld,
                                       nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_signal_connect(content, "script-message-received::vorlundFrameLoaded",
                   G_CALLBACK(&WebBrowserNative::OnFrameLoaded), native_.get());
  webkit_user_content_manager_register_script_message_handler_in_world(content, kFrameLoadHandler,
                                                                       web_context::kScriptWorld);
  g_signal_connect(made, "decide-policy", G_CALLBACK(&WebBrowserNative::OnDecidePolicy), native_.get());
  g_signal_connect(made, "load-changed", G_CALLBACK(&WebBrowserNative::OnLoadChanged), native_.get());
  g_signal_connect(made, "load-failed", G_CALLBACK(&WebBrowserNative::OnLoadFailed), native_.get());
  g_signal_connect(made, "create", G_CALLBACK(&WebBrowserNative::OnCreate), native_.get());
  if (TimelineWanted()) g_signal_connect_after(made, "draw", G_CALLBACK(&WebBrowserNative::OnDrawn), native_.get());
  native_->WatchFailures();
}

// The view stops reporting before the object goes: nothing calls into a site being destroyed.
CWebBrowserBase::~CWebBrowserBase() {
  if (WebBrowserNative::Unhosted() == native_.get()) WebBrowserNative::Unhosted() = nullptr;
  native_->offline.reset();
  WebKitWebView* view = native_->view;
  if (!view) return;
  web_context::ForgetView(view);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view), native_.get());
  g_signal_handlers_disconnect_by_data(view, native_.get());
  if (GtkWidget* surface = gtk_widget_get_parent(GTK_WIDGET(view)))
    g_signal_handlers_disconnect_by_data(surface, native_.get());
  webkit_web_view_stop_loading(view);
  gtk_widget_destroy(GTK_WIDGET(view));
  g_object_unref(view);
}

bool CWebBrowserBase::HasControl() const { return native_->view != nullptr; }

bool CWebBrowserBase::Activate() {
  if (!native_->view) return false;
  ui::WindowHandle host = HostWindow();
  if (placement.Width() == 0 || placement.Height() == 0) placement = host ? HostClientRect(host) : ui::CRect();
  if (active) return true;
  auto* surface = static_cast<GtkWidget*>(ui::SurfaceOf(host));
  if (!surface) return false;
  active = true;
  GtkWidget* view = GTK_WIDGET(native_->view);
  gtk_layout_put(GTK_LAYOUT(surface), view, placement.left, placement.top);
  g_signal_connect(surface, "destroy", G_CALLBACK(&WebBrowserNative::OnHostDestroyed), native_.get());
  gtk_widget_set_size_request(view, placement.Width(), placement.Height());
  SetPlacement(placement);
  return true;
}

bool CWebBrowserBase::Navigate(const std::wstring& address) {
  url_ = address;
  if (!native_->view) return false;
  if (native_->offline) native_->offline->Reset();
  native_->loadStarted = false;
  webkit_web_view_load_uri(native_->view, text::ToUtf8(address).c_str());
  return true;
}

void CWebBrowserBase::LetLoadStart(int ms) {
  if (native_->view) ui::RunLoopUntil([this] { return native_->loadStarted; }, ms);
}

// A widget cannot be sized to nothing: an empty rectangle makes the view see-through and deaf to
// input. It still draws, so a page that loads meanwhile shows at once when the view is placed
// again. Hidden, it waits where it will show (layoutRect, when set): it still takes the pointer's
// clicks there, and must not take them from the host's own buttons around it.
bool CWebBrowserBase::SetPlacement(const ui::CRect& rect) {
  GtkWidget* view = native_->view ? GTK_WIDGET(native_->view) : nullptr;
  if (active && view) {
    GtkWidget* surface = gtk_widget_get_parent(view);
    if (!surface || !GTK_IS_LAYOUT(surface)) return false;
    bool shown = rect.Width() > 0 && rect.Height() > 0;
    const ui::CRect& at = shown ? rect : layoutRect;
    if (at.Width() > 0 && at.Height() > 0) {
      gtk_layout_move(GTK_LAYOUT(surface), view, at.left, at.top);
      gtk_widget_set_size_request(view, at.Width(), at.Height());
    }
    const bool seen = shown && !native_->oldDocument;  // nobody reaches a page they cannot see
    if (seen && gtk_widget_get_opacity(view) < 1.0) native_->markDraw = true;
    gtk_widget_set_opacity(view, seen ? 1.0 : 0.0);
    gtk_widget_set_sensitive(view, seen);
    gtk_widget_set_visible(view, TRUE);
  }
  placement = rect;
  return true;
}

// The offline page is not reloaded: the address it stands for is tried again.
void CWebBrowserBase::Reload() {
  if (!native_->view || (native_->offline && native_->offline->RetryNow())) return;
  webkit_web_view_reload(native_->view);
}

void* CWebBrowserBase::Browser() { return native_->view; }

ui::WindowHandle CWebBrowserBase::FindDocumentWindow() {
  return native_->view && active && native_->pageCreated ? native_->view : nullptr;
}

// The key goes to the view as if typed there; the page's own handling (focus moves, selection,
// clipboard) answers it.
int CWebBrowserBase::TranslateDocumentKey(const ui::QueuedMessage& msg) {
  auto* view = static_cast<GtkWidget*>(FindDocumentWindow());
  GdkWindow* window = view ? gtk_widget_get_window(view) : nullptr;
  if (!window) return -1;
  GdkDisplay* display = gdk_window_get_display(window);
  GdkKeymap* keymap = gdk_keymap_get_for_display(display);
  guint state = gdk_keymap_get_modifier_state(keymap) & gtk_accelerator_get_default_mod_mask();
  guint keyval = KeyvalOf(static_cast<unsigned>(msg.wParam), state & GDK_SHIFT_MASK);
  if (!keyval) return 0;
  bool consumed = false;
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* e = gdk_event_new(type);
    e->key.window = GDK_WINDOW(g_object_ref(window));
    e->key.send_event = TRUE;
    e->key.time = GDK_CURRENT_TIME;
    e->key.state = state;
    e->key.keyval = keyval;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(keymap, keyval, &keys, &count) && count > 0) {
      e->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
      e->key.group = static_cast<guint8>(keys[0].group);
    }
    g_free(keys);
    gdk_event_set_device(e, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    bool handled = gtk_widget_event(view, e);
    if (type == GDK_KEY_PRESS) consumed = handled;
    gdk_event_free(e);
  }
  return consumed ? 1 : 0;
}
