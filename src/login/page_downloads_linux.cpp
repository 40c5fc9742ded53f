// Linux: the pages' downloads go to the downloads folder under a claimed free name.
#include "login/page_downloads_linux.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <unistd.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include "login/download_name.h"
#include "login/download_notice_linux.h"
#include "platform/debug_output.h"
#include "platform/text.h"

namespace page_downloads {

namespace {

// What one download has decided so far; lives as long as the download object.
struct Download {
  std::string folder;
  std::string path;     // the claimed file, empty until a name was claimed
  std::string refusal;  // why no destination was given, when none was
  bool failed = false;
};

Download* StateOf(WebKitDownload* download) {
  return static_cast<Download*>(g_object_get_data(G_OBJECT(download), "vorlund.download"));
}

std::string AddressOf(WebKitDownload* download) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

// Creating the file is the claim: a name another program takes meanwhile fails here.
bool Claim(const std::string& folder, const std::wstring& name) {
  std::string path = folder + "/" + text::ToUtf8(name);
  int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// The window of the view that started the download, where the notice shows; none for a download
// without a view.
GtkWidget* WindowOf(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  GtkWidget* top = view ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
  return top && gtk_widget_is_toplevel(top) ? top : nullptr;
}

std::wstring ReasonOf(const GError* error, const Download& state) {
  if (!state.refusal.empty()) return text::FromUtf8(state.refusal);
  if (!error) return L"未知错误";
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK)) return L"网络连接中断";
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION)) return L"无法写入下载文件夹";
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) return L"已取消";
  return L"下载出错";
}

gboolean OnDecideDestination(WebKitDownload* download, gchar* suggested, gpointer) {
  Download* state = StateOf(download);
  state->folder = Folder();
  const std::wstring name = download_name::SafeName(text::FromUtf8(suggested ? suggested : ""));
  if (g_mkdir_with_parents(state->folder.c_str(), 0755) != 0) {
    state->refusal = "无法创建下载文件夹";
  } else if (name.empty()) {
    state->refusal = "文件名无效";
  } else {
    std::wstring claimed = download_name::ClaimFree(name, [state](const std::wstring& n) { return Claim(state->folder, n); });
    if (claimed.empty()) state->refusal = "无法在下载文件夹中建立文件";
    else state->path = state->folder + "/" + text::ToUtf8(claimed);
  }
  if (state->path.empty()) {
    webkit_download_cancel(download);
    return TRUE;
  }
  // The empty file claimed above is ours to replace.
  gchar* uri = g_filename_to_uri(state->path.c_str(), nullptr, nullptr);
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

// The claimed file goes unless the download wrote to it; a `partial` one goes as well.
void Fail(WebKitDownload* download, Download& state, const std::wstring& reason, const std::string& detail,
          bool partial) {
  state.failed = true;
  GStatBuf st;
  if (!state.path.empty() && g_lstat(state.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      (partial || st.st_size == 0))
    g_unlink(state.path.c_str());
  DebugOutput(L"download failed: " + text::FromUtf8(AddressOf(download)) + L": " + reason +
              (detail.empty() ? L"" : L" (" + text::FromUtf8(detail) + L")"));
  if (GtkWidget* window = WindowOf(download)) download_notice::Show(window, L"下载失败：" + reason, L"请稍后重试", "");
}

void OnFailed(WebKitDownload* download, GError* error, gpointer) {
  Download* state = StateOf(download);
  Fail(download, *state, ReasonOf(error, *state), error ? error->message : "", false);
}

// The engine reports a body that ends before its announced length as finished; the player must
// not be told that a cut-off file is there. (A coded body's length counts coded bytes.)
bool EndedEarly(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  if (!response) return false;
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  if (headers && soup_message_headers_get_one(headers, "Content-Encoding")) return false;
  const guint64 announced = webkit_uri_response_get_content_length(response);
  return announced > 0 && webkit_download_get_received_data_length(download) < announced;
}

void OnFinished(WebKitDownload* download, gpointer) {
  Download* state = StateOf(download);
  if (state->failed) return;
  if (EndedEarly(download)) {
    Fail(download, *state, L"连接中断，文件不完整", "the connection ended before the announced length", true);
    return;
  }
  DebugOutput(L"download saved: " + text::FromUtf8(AddressOf(download)) + L" -> " + text::FromUtf8(state->path));
  if (GtkWidget* window = WindowOf(download)) {
    gchar* name = g_path_get_basename(state->path.c_str());
    download_notice::Show(window, L"已下载：" + text::FromUtf8(name), L"点击打开文件夹 " + text::FromUtf8(state->folder),
                          state->folder);
    g_free(name);
  }
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_object_set_data_full(G_OBJECT(download), "vorlund.download", new Download,
                         [](gpointer p) { delete static_cast<Download*>(p); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(&OnDecideDestination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(&OnFailed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(&OnFinished), nullptr);
}

}  // namespace

std::string Folder() {
  const char* set = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  // GLib gives the home folder itself for a folder the player has not set.
  if (set && *set && g_strcmp0(set, g_get_home_dir()) != 0) return set;
  gchar* fallback = g_build_filename(g_get_home_dir(), "Downloads", nullptr);
  std::string folder = fallback;
  g_free(fallback);
  return folder;
}

void Watch(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(&OnDownloadStarted), nullptr);
}

}  // namespace page_downloads
