// HTTP GET for the updater: one request at a time, its body pulled in small reads so that a
// download of any size streams to disk in flat memory. Redirections are followed; https checks
// the server's certificate.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace http {

// What a failed call reports: the platform's own message text for the error.
struct Error {
  std::wstring message;
};

class Request {
 public:
  // Sends a GET of `url` and waits for the answer's status line and headers. Redirections are
  // followed only to addresses that IsAllowedUpdateUrl accepts; any other fails the request. A connect time-out
  // of 0 keeps the platform's default. Null when the request failed; `error` then says why.
  // `headers` are extra request lines ("Range: bytes=10-20"), sent on every hop.
  static std::unique_ptr<Request> Open(const std::wstring& url, unsigned long connect_timeout_ms,
                                       Error& error, const std::vector<std::string>& headers = {});
  virtual ~Request() = default;

  virtual long StatusCode() const = 0;
  // The Content-Length header's text as the server sent it, empty when there was none.
  virtual const std::string& ContentLengthText() const = 0;
  // The announced length: the header's leading decimal number, 0 when missing or not a number.
  std::int64_t ContentLength() const;
  // Reads up to `size` bytes of the body: the count read, 0 at the end of the body, or -1 when the
  // transfer broke off (`error` then says why). A body cut short by the server ends early with 0.
  virtual long Read(void* buffer, unsigned long size, Error& error) = 0;

  // The value of an answer header by its lower-case name ("etag", "content-range"), empty when
  // the answer had none; of a repeated header, the last.
  const std::string& Header(const std::string& lowerName) const;

 protected:
  // Takes one "Name: value" line of the answer's headers; a status line forgets earlier ones.
  void TakeHeaderLine(std::string line);

 private:
  std::map<std::string, std::string> headers_;
};

// Where the updater may send a request: any https address; plain http only to a loopback host
// written the one way every HTTP stack reads alike: "localhost", "[::1]" or 127.x.y.z in dotted
// decimal without leading zeros. Everything else is refused before any connection. Only the
// scheme and the host part are judged: what follows travels as RequestLineAddress writes it.
// `readHost`, when given, receives the host as the rule read it (an IPv6 address in its brackets).
bool IsAllowedUpdateUrl(const std::wstring& url, std::wstring* readHost = nullptr);

// The address as it goes out in the request: characters that may not stand in a request line
// (white space, controls, anything beyond ASCII) percent-encoded as UTF-8, so that the server
// decodes the text as it was built; everything else unchanged.
std::wstring RequestLineAddress(const std::wstring& url);

}  // namespace http
