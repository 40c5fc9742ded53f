// HTTP on Windows: WinINet, with the configured proxy and the platform's default caching;
// redirections are followed here, one at a time, under the updater's address rule.
#include "platform/http.h"

#include <windows.h>
#include <wininet.h>

#include "platform/process.h"

namespace http {

namespace {

// The text the platform gives for an error code; WinINet's codes are described by wininet.dll.
std::wstring ErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS;
  HMODULE module = nullptr;
  if (code >= INTERNET_ERROR_BASE && code <= INTERNET_ERROR_LAST) {
    module = GetModuleHandleW(L"wininet.dll");
    flags |= FORMAT_MESSAGE_FROM_HMODULE;
  } else {
    flags |= FORMAT_MESSAGE_FROM_SYSTEM;
  }
  DWORD length = FormatMessageW(flags, module, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message;
  if (length && buffer) message.assign(buffer, length);
  if (buffer) LocalFree(buffer);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
    message.pop_back();
  if (message.empty()) message = L"error " + std::to_wstring(code);
  return message;
}

// A request whose connection attempt is watched: WinINet honours its connect time-out on Windows
// but not under every implementation of it, so a watchdog gives up on an attempt that has not
// reached the server in time. The blocked call then finishes on its own thread and cleans up.
struct Attempt {
  HINTERNET session = nullptr;
  HINTERNET request = nullptr;
  DWORD error = 0;
  HANDLE progressed = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // reached the server, or done
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::wstring url;
  std::wstring headers;  // extra request lines, each ending in CR LF
  LONG references = 2;  // the caller and the worker

  void Release() {
    if (InterlockedDecrement(&references) == 0) {
      if (request) InternetCloseHandle(request);
      if (session) InternetCloseHandle(session);
      CloseHandle(progressed);
      CloseHandle(done);
      delete this;
    }
  }
};

void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, void*, DWORD) {
  if (status == INTERNET_STATUS_CONNECTED_TO_SERVER || status == INTERNET_STATUS_REQUEST_SENT ||
      status == INTERNET_STATUS_RESPONSE_RECEIVED) {
    SetEvent(reinterpret_cast<Attempt*>(context)->progressed);
  }
}

DWORD WINAPI OpenOnWorker(void* param) {
  auto* attempt = static_cast<Attempt*>(param);
  DWORD flags = INTERNET_FLAG_TRANSFER_ASCII | INTERNET_FLAG_NO_AUTO_REDIRECT;
  // A part of a file is no answer for the cache to keep or give back for the whole.
  if (!attempt->headers.empty()) flags |= INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
  attempt->request = InternetOpenUrlW(
      attempt->session, attempt->url.c_str(), attempt->headers.empty() ? nullptr : attempt->headers.c_str(),
      attempt->headers.empty() ? 0 : static_cast<DWORD>(-1), flags, reinterpret_cast<DWORD_PTR>(attempt));
  if (!attempt->request) attempt->error = GetLastError();
  SetEvent(attempt->done);
  SetEvent(attempt->progressed);
  attempt->Release();
  return 0;
}

// The platform's default agent name: the application's name.
std::wstring AgentNameOrDefault() {
  std::wstring name = process::ApplicationName();
  return name.empty() ? L"vorlund" : name;
}

class WinInetRequest : public Request {
 public:
  ~WinInetRequest() override {
    if (request_) InternetCloseHandle(request_);
    if (session_) InternetCloseHandle(session_);
  }

  bool Start(const std::wstring& url, unsigned long connect_timeout_ms, Error& error,
             const std::vector<std::string>& headers) {
    HINTERNET session =
        InternetOpenW(AgentNameOrDefault().c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!session) return Fail(GetLastError(), error);
    if (connect_timeout_ms > 0) {
      DWORD timeout = connect_timeout_ms;
      InternetSetOptionW(session, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof(timeout));
    }
    auto* attempt = new Attempt;
    attempt->session = session;
    attempt->url = url;
    for (const std::string& line : headers) attempt->headers += std::wstring(line.begin(), line.end()) + L"\r\n";
    InternetSetStatusCallbackW(session, &OnStatus);
    HANDLE worker = CreateThread(nullptr, 0, &OpenOnWorker, attempt, 0, nullptr);
    if (!worker) {
      attempt->references = 1;
      attempt->Release();
      return Fail(ERROR_NOT_ENOUGH_MEMORY, error);
    }
    CloseHandle(worker);
    DWORD wait = connect_timeout_ms > 0 ? connect_timeout_ms + 500 : INFINITE;
    if (WaitForSingleObject(attempt->progressed, wait) == WAIT_TIMEOUT) {
      attempt->Release();  // the worker ends the attempt and frees it
      return Fail(ERROR_INTERNET_TIMEOUT, error);
    }
    // Connected: the rest is bounded by WinINet's own send and receive time-outs.
    WaitForSingleObject(attempt->done, INFINITE);
    DWORD failure = attempt->error;
    if (!failure) {
      // The worker is done with the handles: they are this object's from here on. The request
      // took the session's callback when it was made, and reading the body would call it with
      // the attempt as context after the attempt is gone: both callbacks go first.
      InternetSetStatusCallbackW(attempt->request, nullptr);
      InternetSetStatusCallbackW(session, nullptr);
      session_ = attempt->session;
      request_ = attempt->request;
      attempt->session = attempt->request = nullptr;
    }
    attempt->Release();
    if (failure) return Fail(failure, error);
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!HttpQueryInfoW(request_, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                        nullptr)) {
      return Fail(GetLastError(), error);
    }
    status_ = static_cast<long>(status);
    wchar_t length[64] = {};
    size = sizeof(length) - sizeof(wchar_t);
    if (HttpQueryInfoW(request_, HTTP_QUERY_CONTENT_LENGTH, length, &size, nullptr)) {
      for (const wchar_t* c = length; *c; ++c) {
        content_length_ += static_cast<char>(*c < 0x80 ? *c : '?');
      }
    }
    wchar_t location[2048] = {};
    size = sizeof(location) - sizeof(wchar_t);
    if (HttpQueryInfoW(request_, HTTP_QUERY_LOCATION, location, &size, nullptr)) location_ = location;
    TakeRawHeaders();
    return true;
  }

  long StatusCode() const override { return status_; }
  const std::string& ContentLengthText() const override { return content_length_; }
  const std::wstring& Location() const { return location_; }

  long Read(void* buffer, unsigned long size, Error& error) override {
    DWORD read = 0;
    if (!InternetReadFile(request_, buffer, size, &read)) {
      error.message = ErrorText(GetLastError());
      return -1;
    }
    return static_cast<long>(read);
  }

 private:
  // Every header of the answer, for Header().
  void TakeRawHeaders() {
    DWORD size = 0;
    HttpQueryInfoW(request_, HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &size, nullptr);
    if (size == 0) return;
    std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
    if (!HttpQueryInfoW(request_, HTTP_QUERY_RAW_HEADERS_CRLF, &raw[0], &size, nullptr)) return;
    raw.resize(size / sizeof(wchar_t));
    std::size_t start = 0;
    while (start < raw.size()) {
      std::size_t end = raw.find(L"\r\n", start);
      if (end == std::wstring::npos) end = raw.size();
      std::string line;
      for (std::size_t i = start; i < end; ++i) line += static_cast<char>(raw[i] < 0x80 ? raw[i] : '?');
      TakeHeaderLine(line);
      start = end + 2;
    }
  }

  static bool Fail(DWORD code, Error& error) {
    error.message = ErrorText(code);
    return false;
  }

  HINTERNET session_ = nullptr;
  HINTERNET request_ = nullptr;
  long status_ = 0;
  std::string content_length_;
  std::wstring location_;
};

// The absolute address a Location header names, relative to the address that sent it.
std::wstring ResolveLocation(const std::wstring& base, const std::wstring& location) {
  wchar_t out[2048];
  DWORD size = sizeof(out) / sizeof(out[0]);
  if (!InternetCombineUrlW(base.c_str(), location.c_str(), out, &size, ICU_NO_ENCODE)) {
    return std::wstring();
  }
  return std::wstring(out, size);
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

std::unique_ptr<Request> Request::Open(const std::wstring& url, unsigned long connect_timeout_ms,
                                       Error& error, const std::vector<std::string>& headers) {
  constexpr int kMaxRedirects = 10;
  std::wstring address = RequestLineAddress(url);
  for (int hop = 0;; ++hop) {
    auto request = std::make_unique<WinInetRequest>();
    if (!request->Start(address, connect_timeout_ms, error, headers)) return nullptr;
    if (!IsRedirect(request->StatusCode()) || request->Location().empty()) return request;
    std::wstring next = RequestLineAddress(ResolveLocation(address, request->Location()));
    if (next.empty() || hop == kMaxRedirects || !IsAllowedUpdateUrl(next)) {
      error.message = L"redirected to an address that may not be used: " + request->Location();
      return nullptr;
    }
    address = next;
  }
}

}  // namespace http
