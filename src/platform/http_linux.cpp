// HTTP on Linux: libcurl's multi interface on the caller's thread; Read has curl copy the body
// straight into the caller's buffer, and only what does not fit waits in a small bounded one.
#include "platform/http.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/text.h"

namespace http {

namespace {

// Body bytes that come before the first Read are held up to this much; then curl pauses.
constexpr std::size_t kBufferLimit = 256 * 1024;
// What curl receives at a time: well below the caller's buffer, so that a Read's last piece,
// the one that spills over, is small.
constexpr long kCurlBuffer = 64 * 1024;
constexpr int kMaxRedirects = 10;

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One GET, without following redirections (Open decides about those). The transfer runs on the
// caller's thread: Read drives curl until bytes are there, and curl pauses once the caller's
// buffer is full, so memory stays flat.
class CurlTransfer : public Request {
 public:
  CurlTransfer() : easy_(curl_easy_init()), multi_(curl_multi_init()) { errorText_[0] = '\0'; }

  ~CurlTransfer() override {
    if (multi_ && easy_ && added_) curl_multi_remove_handle(multi_, easy_);
    if (easy_) curl_easy_cleanup(easy_);
    if (multi_) curl_multi_cleanup(multi_);
    if (headers_) curl_slist_free_all(headers_);
  }

  // Starts the transfer and waits for the answer's headers; false with the reason otherwise.
  bool Start(const std::string& url, unsigned long connectTimeoutMs, Error& error,
             const std::vector<std::string>& headers) {
    if (!easy_ || !multi_) {
      error.message = L"out of memory";
      return false;
    }
    for (const std::string& line : headers) {
      curl_slist* more = curl_slist_append(headers_, line.c_str());
      if (!more) {
        error.message = L"out of memory";
        return false;
      }
      headers_ = more;
    }
    if (headers_) curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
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
    curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kCurlBuffer);
    added_ = curl_multi_add_handle(multi_, easy_) == CURLM_OK;
    if (!added_) {
      error.message = L"cannot start the transfer";
      return false;
    }
    while (!headersDone_ && !finished_) {
      Perform();
      if (!headersDone_ && !finished_) Wait();
    }
    if (!headersDone_) {
      error.message = Message();
      return false;
    }
    return true;
  }

  long StatusCode() const override { return status_; }
  const std::string& ContentLengthText() const override { return contentLength_; }
  const std::string& Location() const { return location_; }

  long Read(void* buffer, unsigned long size, Error& error) override {
    if (offset_ < pending_.size()) return TakePending(buffer, size);
    // curl's callback copies straight into the caller's buffer while this runs.
    target_ = static_cast<char*>(buffer);
    targetSize_ = size;
    targetFilled_ = 0;
    while (targetFilled_ == 0 && !finished_) {
      if (paused_) {  // everything held is read: let curl go on
        paused_ = false;
        curl_easy_pause(easy_, CURLPAUSE_CONT);
        if (targetFilled_ > 0) break;
      }
      Perform();
      if (targetFilled_ == 0 && !finished_) Wait();
    }
    target_ = nullptr;
    if (targetFilled_ > 0) return static_cast<long>(targetFilled_);
    // A body cut short ends like a complete one: the caller compares the lengths.
    if (result_ == CURLE_OK || result_ == CURLE_PARTIAL_FILE) return 0;
    error.message = Message();
    return -1;
  }

 private:
  // Lets curl move what it can without waiting.
  void Perform() {
    int running = 0;
    CURLMcode code = curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg == CURLMSG_DONE) {
        result_ = message->data.result;
        finished_ = true;
      }
    }
    if (code != CURLM_OK && !finished_) {
      result_ = CURLE_RECV_ERROR;
      finished_ = true;
    }
  }

  // Hands out bytes that came after the caller's buffer was full.
  long TakePending(void* buffer, unsigned long size) {
    std::size_t available = pending_.size() - offset_;
    std::size_t n = available < size ? available : size;
    std::memcpy(buffer, pending_.data() + offset_, n);
    offset_ += n;
    if (offset_ == pending_.size()) {
      pending_.clear();
      offset_ = 0;
    }
    return static_cast<long>(n);
  }

  // Waits until the connection has something for curl (at most a second, then curl looks at its
  // time-outs).
  void Wait() { curl_multi_poll(multi_, nullptr, 0, 1000, nullptr); }

  std::wstring Message() const {
    return text::FromUtf8(errorText_[0] ? errorText_ : curl_easy_strerror(result_));
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* selfPtr) {
    auto* self = static_cast<CurlTransfer*>(selfPtr);
    std::string line(data, size * count);
    self->TakeHeaderLine(line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0) {  // a status line; after a 1xx another one follows
      self->contentLength_.clear();
      self->location_.clear();
      std::size_t space = line.find(' ');
      self->status_ = space == std::string::npos ? 0 : std::atol(line.c_str() + space + 1);
    } else if (line.empty()) {
      if (self->status_ >= 200) self->headersDone_ = true;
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
    std::size_t n = size * count;
    std::size_t room = self->target_ ? self->targetSize_ - self->targetFilled_ : 0;
    if (room == 0) {
      // Bytes that come with the headers wait for the first Read, up to a bound; once a Read's
      // buffer is full, curl keeps the rest and hands it again after the pause.
      if (self->target_ || self->pending_.size() - self->offset_ >= kBufferLimit) {
        self->paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
      }
      self->pending_.append(data, n);
      return n;
    }
    std::size_t direct = n < room ? n : room;
    std::memcpy(self->target_ + self->targetFilled_, data, direct);
    self->targetFilled_ += direct;
    // The part of a piece that did not fit waits for the next Read.
    self->pending_.append(data + direct, n - direct);
    return n;
  }

  CURL* easy_;
  CURLM* multi_;
  curl_slist* headers_ = nullptr;
  bool added_ = false;
  char errorText_[CURL_ERROR_SIZE];
  long status_ = 0;
  std::string contentLength_;
  std::string location_;
  bool headersDone_ = false;
  bool finished_ = false;
  bool paused_ = false;
  CURLcode result_ = CURLE_OK;
  char* target_ = nullptr;  // the buffer of the Read that is running
  std::size_t targetSize_ = 0;
  std::size_t targetFilled_ = 0;
  std::string pending_;
  std::size_t offset_ = 0;
};

// The URL as curl takes it: ASCII, with what may not stand in a request line percent-encoded.
std::string UrlForCurl(const std::wstring& url) { return text::ToUtf8(RequestLineAddress(url)); }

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
                                       Error& error, const std::vector<std::string>& headers) {
  GlobalInit();
  std::string address = UrlForCurl(url);
  for (int hop = 0;; ++hop) {
    auto transfer = std::make_unique<CurlTransfer>();
    if (!transfer->Start(address, connectTimeoutMs, error, headers)) return nullptr;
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
