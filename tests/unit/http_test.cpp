// The HTTP layer against the demo site's scripted service on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/http.h"
#include "platform/text.h"
#include "update_address_cases.h"

namespace {

// The ports the server fixture bound, by name ("version-linux", "blackhole", ...).
std::map<std::string, int> Ports() {
  std::map<std::string, int> ports;
  std::ifstream in(VORLUND_HTTP_PORT_FILE);
  std::string name;
  int port;
  while (in >> name >> port) ports[name] = port;
  return ports;
}

std::wstring Service() {
  static const int port = Ports()["version-linux"];
  return L"http://127.0.0.1:" + std::to_wstring(port);
}

std::string Pattern(std::size_t n) {  // the bytes the service's bytes-<n> scenarios send
  std::string out(n, '\0');
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>((i * 7 + i / 251) % 256);
  return out;
}

std::string Letters(std::size_t n) {
  std::string out(n, 'a');
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>('a' + i % 26);
  return out;
}

struct Fetched {
  bool opened = false;
  long status = 0;
  std::string length_text;
  std::int64_t length = 0;
  std::string body;
  bool read_error = false;
  http::Error error;
};

// Reads the way the updater does: 1024 bytes a call (the version answer) or larger pieces (a
// download) until a read gives nothing.
Fetched Fetch(const std::wstring& url, unsigned long connect_timeout_ms = 5000,
              std::size_t read_size = 1024) {
  Fetched f;
  auto request = http::Request::Open(url, connect_timeout_ms, f.error);
  if (!request) return f;
  f.opened = true;
  f.status = request->StatusCode();
  f.length_text = request->ContentLengthText();
  f.length = request->ContentLength();
  std::vector<char> buffer(read_size);
  while (true) {
    long n = request->Read(buffer.data(), static_cast<unsigned long>(read_size), f.error);
    EXPECT_LE(n, static_cast<long>(read_size));
    if (n < 0) f.read_error = true;
    if (n <= 0) break;
    f.body.append(buffer.data(), static_cast<std::size_t>(n));
  }
  return f;
}

struct Case {
  const char* path;
  long status;
  const char* length_text;  // nullptr: not checked
  std::int64_t length;
  std::string body;
  std::size_t extra = 0;  // bytes beyond `body` that may follow it
};

TEST(HttpTest, AnswersOfTheService) {
  const Case cases[] = {
      {"/s/zero", 200, "1", 1, "0"},
      {"/s/empty", 200, "0", 0, ""},
      {"/s/negative-long", 200, "7", 7, "-123456"},
      {"/s/status-404", 404, nullptr, 10, "status 404"},
      {"/s/status-500", 500, nullptr, 10, "status 500"},
      {"/s/redirect-bytes-3000", 200, "3000", 3000, Pattern(3000)},
      {"/s/redirect-status-404", 404, nullptr, 10, "status 404"},
      {"/s/text-1023", 200, "1023", 1023, Letters(1023)},
      {"/s/text-1500", 200, "1500", 1500, Letters(1500)},
      {"/s/chunked-5000", 200, "", 0, Pattern(5000)},
      {"/s/close-5000", 200, "", 0, Pattern(5000)},
      {"/s/cut-4000", 200, "4000", 4000, Pattern(2000)},
      // Bytes a server sends beyond the announced length are no part of the body: libcurl drops
      // them, WinINet hands on as many as arrive with the rest (the updater reads no further
      // than announced either way).
      {"/s/long-3000", 200, "3000", 3000, Pattern(3000), 100},
      {"/s/bytes-300000", 200, "300000", 300000, Pattern(300000)},
      {"/no/such/page", 404, nullptr, 9, "not found"},
  };
  for (std::size_t read_size : {std::size_t{1024}, std::size_t{256 * 1024}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.path) + " read " + std::to_string(read_size) + " at a time");
      Fetched f = Fetch(Service() + text::FromUtf8(c.path), 5000, read_size);
      ASSERT_TRUE(f.opened) << text::ToUtf8(f.error.message);
      EXPECT_EQ(f.status, c.status);
      if (c.length_text) {
        EXPECT_EQ(f.length_text, c.length_text);
      }
      EXPECT_EQ(f.length, c.length);
      EXPECT_FALSE(f.read_error) << text::ToUtf8(f.error.message);
      EXPECT_GE(f.body.size(), c.body.size());
      EXPECT_LE(f.body.size(), c.body.size() + c.extra);
      EXPECT_TRUE(f.body.compare(0, c.body.size(), c.body) == 0);
      if (c.extra) {
        EXPECT_TRUE(f.body == Pattern(f.body.size()));
      }
    }
  }
}

// Extra request lines reach the server, and the answer's headers can be read: a range of a
// download comes with 206 and its Content-Range; an If-Range naming another file gets it whole.
TEST(HttpTest, RangesAndAnswerHeaders) {
  http::Error error;
  auto whole = http::Request::Open(Service() + L"/s/bytes-5000", 5000, error);
  ASSERT_TRUE(whole) << text::ToUtf8(error.message);
  const std::string etag = whole->Header("etag");
  EXPECT_EQ(etag.size(), 22u);
  EXPECT_EQ(whole->Header("no-such-header"), "");
  EXPECT_FALSE(whole->Header("last-modified").empty());

  struct Ranged {
    std::vector<std::string> lines;
    long status;
    const char* contentRange;
    std::string body;
  } cases[] = {
      {{"Range: bytes=1000-5000"}, 206, "bytes 1000-4999/5000", Pattern(5000).substr(1000)},
      {{"Range: bytes=4999-"}, 206, "bytes 4999-4999/5000", Pattern(5000).substr(4999)},
      {{"Range: bytes=1000-5000", "If-Range: " + etag}, 206, "bytes 1000-4999/5000", Pattern(5000).substr(1000)},
      {{"Range: bytes=1000-5000", "If-Range: \"other\""}, 200, "", Pattern(5000)},
      {{"Range: bytes=5000-5000"}, 416, "bytes */5000", ""},
  };
  for (const Ranged& c : cases) {
    SCOPED_TRACE(c.lines.back());
    auto request = http::Request::Open(Service() + L"/s/redirect-bytes-5000", 5000, error, c.lines);
    ASSERT_TRUE(request) << text::ToUtf8(error.message);
    EXPECT_EQ(request->StatusCode(), c.status);
    EXPECT_EQ(request->Header("content-range"), c.contentRange);
    EXPECT_EQ(request->ContentLength(), static_cast<std::int64_t>(c.body.size()));
    std::string body;
    char buffer[4096];
    long n;
    while ((n = request->Read(buffer, sizeof(buffer), error)) > 0) body.append(buffer, static_cast<std::size_t>(n));
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(body == c.body) << body.size();
  }
}

TEST(HttpTest, AnnouncedAddressKeepsItsLineBreak) {
  Fetched f = Fetch(Service() + L"/s/update-newline");
  ASSERT_TRUE(f.opened);
  std::string expected = text::ToUtf8(Service()) + "/s/bytes-65536\n";
  EXPECT_EQ(f.body, expected);
}

TEST(HttpTest, RequestLineAddressEncodesWhatMayNotStandThere) {
  struct Encoding {
    const wchar_t* url;
    const wchar_t* sent;
  } cases[] = {
      {L"http://127.0.0.1/getClientVersion.php?v=None VerSion Supprot",
       L"http://127.0.0.1/getClientVersion.php?v=None%20VerSion%20Supprot"},
      {L"http://127.0.0.1/a?b=%20&c=d#e", L"http://127.0.0.1/a?b=%20&c=d#e"},  // already encoded
      {L"http://127.0.0.1/\u7248\u672c\U0001F600", L"http://127.0.0.1/%E7%89%88%E6%9C%AC%F0%9F%98%80"},
      {L"http://127.0.0.1/\t\r\n\x7f", L"http://127.0.0.1/%09%0D%0A%7F"},
      {L"", L""},
  };
  for (const Encoding& c : cases) {
    EXPECT_EQ(text::ToUtf8(http::RequestLineAddress(c.url)), text::ToUtf8(c.sent));
  }
}

// Opens `url` expecting a failure with a message, within `at_most_s` seconds.
void ExpectFailure(const std::wstring& url, unsigned long timeout_ms, double at_most_s) {
  SCOPED_TRACE(text::ToUtf8(url));
  auto start = std::chrono::steady_clock::now();
  Fetched f = Fetch(url, timeout_ms);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(f.opened);
  EXPECT_FALSE(f.error.message.empty());
  EXPECT_LT(seconds, at_most_s);
}

TEST(HttpTest, RefusedConnectionCarriesThePlatformsMessage) {
  // Port 1 on loopback: nothing listens, the connection is refused at once.
  ExpectFailure(L"http://127.0.0.1:1/getClientVersion.php", 5000, 5);
}

TEST(HttpTest, ConnectTimeOutBoundsAnUnansweredAttempt) {
  const int blackhole = Ports()["blackhole"];
  ASSERT_NE(blackhole, 0);
  // The blackhole port's queue is full: the connection attempt is never answered.
  ExpectFailure(L"http://127.0.0.1:" + std::to_wstring(blackhole) + L"/", 1500, 1.5 + 8);
}

TEST(HttpTest, RedirectsOnlyToAddressesTheRuleAllows) {
  // A loopback service sending the client on to a plain-http host elsewhere, or to a loopback
  // look-alike that is a name for the resolver: refused.
  for (const wchar_t* target :
       {L"http%3A%2F%2F192.0.2.1%2Fvorlund.exe", L"http%3A%2F%2F127.0.0.08%2Fs%2Fzero"}) {
    Fetched away = Fetch(Service() + L"/s/goto-" + target);
    EXPECT_FALSE(away.opened);
    EXPECT_EQ(away.error.message.rfind(L"redirected to an address that may not be used: ", 0), 0u)
        << text::ToUtf8(away.error.message);
  }
  // Relative and absolute redirections on loopback are followed.
  Fetched near = Fetch(Service() + L"/s/goto-%2Fs%2Fzero");
  EXPECT_TRUE(near.opened);
  EXPECT_EQ(near.body, "0");
}

TEST(HttpTest, CertificatesAreChecked) {
  // The service over TLS with a certificate made for the test, which no system trusts.
  const int tls = Ports()["tls"];
  ASSERT_NE(tls, 0);
  ExpectFailure(L"https://127.0.0.1:" + std::to_wstring(tls) + L"/s/zero", 5000, 30);
}

TEST(HttpTest, UpdateAddressRule) {
  std::size_t count = 0;
  const UpdateAddressCase* cases = UpdateAddressCases(count);
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(http::IsAllowedUpdateUrl(cases[i].url), cases[i].allowed) << text::ToUtf8(cases[i].url);
  }
}

}  // namespace
