// HTTP on Linux: libcurl. Each request runs on a worker thread that hands the body over through a
// small bounded buffer, so Read pulls the bytes at its own pace and memory stays flat.
#include "platform/http.h"

#include <curl/curl.h>

#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/text.h"

namespace http {

namespace {

// Bytes held between the transfer and Read; the transfer waits while the buffer is full.
constexpr std::size_t kBufferLimit = 256 * 1024;
constexpr int kMaxRedirects = 10;

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One GET, without following redirections (Open decides about those).
class CurlTransfer : public Request {
 public:
  CurlTransfer() : easy_(curl_easy_init()) { errorText_[0] = '\0'; }

  ~CurlTransfer() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      cancelled_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (easy_) curl_easy_cleanup(easy_);
  }

  // Starts the transfer and waits for the answer's headers; false with the reason otherwise.
  bool Start(const std::string& url, unsigned long connectTimeoutMs, Error& error) {
    if (!easy_) {
      error.message = L"out of memory";
      return false;
    }
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    if (connectTimeoutMs > 0) {
      curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs));
    }
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlTransfer::OnHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    worker_ = std::thread([this] {
      CURLcode result = curl_easy_perform(easy_);
      std::lock_guard<std::mutex> lock(mutex_);
      result_ = result;
      finished_ = true;
      changed_.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return headersDone_ || finished_; });
    if (!headersDone_) {
      error.message = MessageLocked();
      return false;
    }
    return true;
  }

  long StatusCode() const override { return status_; }
  const std::string& ContentLengthText() const override { return contentLength_; }
  const std::string& Location() const { return location_; }

  long Read(void* buffer, unsigned long size, Error& error) override {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return offset_ < pending_.size() || finished_; });
    std::size_t available = pending_.size() - offset_;
    if (available == 0) {
      // A body cut short ends like a complete one: the caller compares the lengths.
      if (result_ == CURLE_OK || result_ == CURLE_PARTIAL_FILE) return 0;
      error.message = MessageLocked();
      return -1;
    }
    std::size_t n = available < size ? available : size;
    std::memcpy(buffer, pending_.data() + offset_, n);
    offset_ += n;
    if (offset_ == pending_.size()) {
      pending_.clear();
      offset_ = 0;
      changed_.notify_all();  // room again for the transfer
    }
    return static_cast<long>(n);
  }

 private:
  std::wstring MessageLocked() const {
    return text::FromUtf8(errorText_[0] ? errorText_ : curl_easy_strerror(result_));
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* selfPtr) {
    auto* self = static_cast<CurlTransfer*>(selfPtr);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::lock_guard<std::mutex> lock(self->mutex_);
    if (line.compare(0, 5, "HTTP/") == 0) {  // a status line; after a 1xx another one follows
      self->contentLength_.clear();
      self->location_.clear();
      std::size_t space = line.find(' ');
      self->status_ = space == std::string::npos ? 0 : std::atol(line.c_str() + space + 1);
    } else if (line.empty()) {
      if (self->status_ >= 200) {
        self->headersDone_ = true;
        self->changed_.notify_all();
      }
    } else {
      std::size_t colon = line.find(':');
      if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::size_t start = line.find_first_not_of(" \t", colon + 1);
        std::string value = start == std::string::npos ? std::string() : line.substr(start);
        if (name == "content-length") self->contentLength_ = value;
        if (name == "location") self->location_ = value;
      }
    }
    return size * count;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* selfPtr) {
    auto* self = static_cast<CurlTransfer*>(selfPtr);
    std::unique_lock<std::mutex> lock(self->mutex_);
    self->changed_.wait(lock, [self] {
      return self->cancelled_ || self->pending_.size() - self->offset_ < kBufferLimit;
    });
    if (self->cancelled_) return 0;  // ends the transfer
    self->pending_.append(data, size * count);
    self->changed_.notify_all();
    return size * count;
  }

  CURL* easy_;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  char errorText_[CURL_ERROR_SIZE];
  long status_ = 0;
  std::string contentLength_;
  std::string location_;
  bool headersDone_ = false;
  bool finished_ = false;
  bool cancelled_ = false;
  CURLcode result_ = CURLE_OK;
  std::string pending_;
  std::size_t offset_ = 0;
};

// The URL as curl takes it: bytes that may not stand in a URL (spaces, controls, anything beyond
// ASCII) travel percent-encoded; everything else is handed over as given.
std::string UrlForCurl(const std::wstring& url) {
  std::string out;
  for (unsigned char c : text::ToUtf8(url)) {
    if (c <= 0x20 || c >= 0x7f) {
      char escaped[4];
      std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The absolute address a Location header names, relative to the address that sent it.
std::string ResolveLocation(const std::string& base, const std::string& location) {
  std::string resolved;
  CURLU* url = curl_url();
  char* out = nullptr;
  if (url && curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
      curl_url_set(url, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
      curl_url_get(url, CURLUPART_URL, &out, 0) == CURLUE_OK) {
    resolved = out;
  }
  curl_free(out);
  curl_url_cleanup(url);
  return resolved;
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

std::unique_ptr<Request> Request::Open(const std::wstring& url, unsigned long connectTimeoutMs,
                                       Error& error) {
  GlobalInit();
  std::string address = UrlForCurl(url);
  for (int hop = 0;; ++hop) {
    auto transfer = std::make_unique<CurlTransfer>();
    if (!transfer->Start(address, connectTimeoutMs, error)) return nullptr;
    if (!IsRedirect(transfer->StatusCode()) || transfer->Location().empty()) return transfer;
    std::string next = ResolveLocation(address, UrlForCurl(text::FromUtf8(transfer->Location())));
    if (next.empty() || hop == kMaxRedirects || !IsAllowedUpdateUrl(text::FromUtf8(next))) {
      error.message = L"redirected to an address that may not be used: " +
                      text::FromUtf8(transfer->Location());
      return nullptr;
    }
    address = next;
  }
}

}  // namespace http
