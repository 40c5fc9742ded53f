// Linux: permission requests of the pages, answered by the kept answers, the player, or a refusal.
#include "login/page_permissions_linux.h"

#include <webkit2/webkit2.h>

#include <string>

#include "local/layout.h"
#include "local/site_permissions.h"
#include "login/desktop_notification_linux.h"
#include "platform/debug_output.h"
#include "platform/text.h"
#include "skin/custom_message_box.h"
#include "ui/dialog.h"

namespace page_permissions {

namespace {

// Longest host shown in the question; the box has room for two short lines.
constexpr std::size_t kMostShownHost = 40;

// Reads the file on every call, so an answer saved by another launcher counts at the next request.
// Without a path the result is an empty set, in which no site has been asked.
SitePermissions LoadAnswers() {
  SitePermissions answers;
  const std::wstring path = layout::SitePermissionsPath();
  if (!path.empty()) answers.Load(path);
  return answers;
}

// Another launcher of the player may have answered meanwhile: the file is read again first.
void KeepAnswer(const std::string& origin, bool allowed) {
  const std::wstring path = layout::SitePermissionsPath();
  if (path.empty()) return;
  SitePermissions answers = LoadAnswers();
  // A refused Set skips Save, leaving the file as it was. Failing to store the answer does not
  // change the reply the page gets for this request.
  if (!answers.Set(origin, allowed) || !answers.Save(path))
    DebugOutput(L"permission: the answer for " + text::FromUtf8(origin) + L" could not be kept");
}

// The text is the key under which answers are looked up and stored; the host is only what the
// player reads in the question.
struct Origin {
  std::string text;  // serialized, "" when the page has none we could keep
  std::string host;
};

Origin OriginOf(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  WebKitSecurityOrigin* origin = uri ? webkit_security_origin_new_for_uri(uri) : nullptr;
  Origin out;
  if (!origin) return out;
  gchar* serialized = webkit_security_origin_to_string(origin);
  // Text that IsOrigin rejects leaves the key empty, and AnswerNotifications then refuses without
  // asking, since the answer could not be stored.
  if (serialized && SitePermissions::IsOrigin(serialized)) out.text = serialized;
  const char* host = webkit_security_origin_get_host(origin);
  // The host string belongs to the origin object, so it is copied before the unref below; the
  // serialized text is a separate allocation with its own g_free.
  out.host = host ? host : "";
  g_free(serialized);
  webkit_security_origin_unref(origin);
  return out;
}

void Log(const std::string& origin, const wchar_t* kind, const wchar_t* outcome) {
  DebugOutput(std::wstring(L"permission: ") + kind + L" for " + text::FromUtf8(origin.empty() ? "?" : origin) + L" " +
              outcome);
}

// A question waiting for its box, or on screen: only one at a time.
struct Question {
  // Holds a reference of its own, taken in AnswerNotifications and released at the end of
  // AskPlayer.
  WebKitPermissionRequest* request;
  Origin origin;
};
// One flag shared by the views of the whole process. It is set before the box is scheduled, so
// requests arriving between scheduling and showing are refused too.
bool& QuestionOpen() {
  static bool open = false;
  return open;
}

// The box runs its own loop: it is shown from the main loop, not inside WebKit's signal.
gboolean AskPlayer(gpointer data) {
  auto* question = static_cast<Question*>(data);
  std::wstring host = text::FromUtf8(question->origin.host);
  // A host of 45 characters shows its first 40 and an ellipsis; one of exactly 40 shows whole. The
  // stored key is not shortened.
  if (host.size() > kMostShownHost) host = host.substr(0, kMostShownHost) + L"…";
  CCustomMessageBox box;
  box.SetTitleAndText(L"通知权限", host + L" 想向您发送通知，是否允许？");
  // Any result other than OK counts as a denial, and that denial is kept like a chosen one, so the
  // site is not asked about again.
  const bool allowed = box.DoModal() == static_cast<int>(ui::kIdOk);
  KeepAnswer(question->origin.text, allowed);
  Log(question->origin.text, L"notifications", allowed ? L"allowed by the player" : L"denied by the player");
  if (allowed) webkit_permission_request_allow(question->request);
  else webkit_permission_request_deny(question->request);
  g_object_unref(question->request);
  delete question;
  // Cleared only once the request is answered: the box's own loop can deliver further permission
  // requests while it is open, and they must still find the flag set.
  QuestionOpen() = false;
  // Removes the idle source. Keeping it would run this function again with the question just
  // deleted.
  return G_SOURCE_REMOVE;
}

void AnswerNotifications(WebKitWebView* view, WebKitPermissionRequest* request) {
  const Origin origin = OriginOf(view);
  if (origin.text.empty()) {
    Log(origin.text, L"notifications", L"refused: no site to ask for");
    webkit_permission_request_deny(request);
    return;
  }
  // A stored answer settles the request at once, even while a question for another site is open;
  // only an unasked site goes on to the flag below.
  switch (LoadAnswers().Find(origin.text)) {
    case SitePermissions::Answer::kAllowed:
      Log(origin.text, L"notifications", L"allowed as answered before");
      webkit_permission_request_allow(request);
      return;
    case SitePermissions::Answer::kDenied:
      Log(origin.text, L"notifications", L"denied as answered before");
      webkit_permission_request_deny(request);
      return;
    case SitePermissions::Answer::kNotAsked:
      break;
  }
  // A page that asks again and again while the question is open is refused, not queued.
  if (QuestionOpen()) {
    Log(origin.text, L"notifications", L"refused: a question is already open");
    webkit_permission_request_deny(request);
    return;
  }
  QuestionOpen() = true;
  // The reply comes after the signal handler has returned, so the request needs the extra
  // reference. The origin is copied now because the view may show another page by the time the
  // player answers.
  g_idle_add(&AskPlayer, new Question{WEBKIT_PERMISSION_REQUEST(g_object_ref(request)), origin});
}

// Names the request for the debug line only; the refusal is the same for every kind.
const wchar_t* KindOf(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return L"geolocation";
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // Display capture is tested before the camera, and the microphone is what remains. A request
    // for camera and microphone together is therefore logged as camera.
    if (webkit_user_media_permission_is_for_display_device(media)) return L"screen capture";
    if (webkit_user_media_permission_is_for_video_device(media)) return L"camera";
    return L"microphone";
  }
  if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) return L"device list";
  if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) return L"pointer lock";
  if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request)) return L"media keys";
  if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)) return L"website data access";
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return L"clipboard";
  return L"an unknown kind";
}

gboolean OnPermissionRequest(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
    AnswerNotifications(view, request);
    return TRUE;
  }
  Log(OriginOf(view).text, KindOf(request), L"refused");
  webkit_permission_request_deny(request);
  // TRUE tells WebKit the request is dealt with here and stops its default handling.
  return TRUE;
}

gboolean OnShowNotification(WebKitWebView*, WebKitNotification* notification, gpointer) {
  desktop_notification::Show(notification);
  // TRUE keeps WebKit from also showing the notification itself.
  return TRUE;
}

void OnInitializePermissions(WebKitWebContext* context, gpointer) {
  const SitePermissions answers = LoadAnswers();
  GList* allowed = nullptr;
  GList* denied = nullptr;
  // The first pass collects allowed sites, the second denied ones. An entry that yields no origin
  // object is skipped. Prepending reverses the order, which has no meaning here, and avoids
  // walking the list for each addition.
  for (bool allow : {true, false})
    for (const std::string& origin : answers.Origins(allow))
      if (WebKitSecurityOrigin* o = webkit_security_origin_new_for_uri(origin.c_str()))
        (allow ? allowed : denied) = g_list_prepend(allow ? allowed : denied, o);
  webkit_web_context_initialize_notification_permissions(context, allowed, denied);
  DebugOutput(L"permission: notifications kept as allowed for " + std::to_wstring(g_list_length(allowed)) +
              L" sites, denied for " + std::to_wstring(g_list_length(denied)));
  // The lists and their origins are still owned here after the call, so both are released, but
  // only after the debug line has counted them.
  g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
  g_list_free_full(denied, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

}  // namespace

void Prepare(WebKitWebContext* context) {
  // WebKit emits this signal when it needs the initial permissions for a web process, so the
  // handler has to be connected before the context's first page loads.
  g_signal_connect(context, "initialize-notification-permissions", G_CALLBACK(&OnInitializePermissions), nullptr);
}

// Needed for each view separately, popups included, because these signals come from the view and
// not from its context.
void Watch(WebKitWebView* view) {
  g_signal_connect(view, "permission-request", G_CALLBACK(&OnPermissionRequest), nullptr);
  g_signal_connect(view, "show-notification", G_CALLBACK(&OnShowNotification), nullptr);
}

}  // namespace page_permissions
