// The updater's address rule beside libcurl's own URL parser and the system's address parser:
// every plain-http address the rule lets through must have, for both, the host the rule read.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netdb.h>

#include "platform/http.h"
#include "platform/text.h"
#include "update_address_cases.h"

namespace {

// The host libcurl reads from `url`; "<error N>" when its parser refuses the address.
std::string CurlHost(const std::string& url) {
  CURLU* parsed = curl_url();
  char* host = nullptr;
  CURLUcode code = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
  if (code == CURLUE_OK) code = curl_url_get(parsed, CURLUPART_HOST, &host, 0);
  std::string out = code == CURLUE_OK ? host : "<error " + std::to_string(code) + ">";
  curl_free(host);
  curl_url_cleanup(parsed);
  return out;
}

// The address the system reads from a numeric host (IPv6 in brackets), written back as text;
// empty when it is no address but a name for the resolver.
std::string NumericAddress(std::string host) {
  if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
  addrinfo hints{};
  hints.ai_flags = AI_NUMERICHOST;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return std::string();
  char text[INET6_ADDRSTRLEN] = "";
  getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof(text), nullptr, 0, NI_NUMERICHOST);
  freeaddrinfo(found);
  return text;
}

TEST(HttpTest, AcceptedAddressesHaveTheHostTheStackReads) {
  std::size_t count = 0;
  const UpdateAddressCase* cases = UpdateAddressCases(count);
  int plain = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::wstring host;
    if (!http::IsAllowedUpdateUrl(cases[i].url, &host)) continue;
    std::string url = text::ToUtf8(http::RequestLineAddress(cases[i].url));  // as it is sent
    std::string read = text::ToUtf8(host);
    SCOPED_TRACE(url);
    EXPECT_EQ(CurlHost(url), read);
    if (url.find("://") != 4 || read == "localhost") continue;  // https, or the one name allowed
    ++plain;
    std::string address = NumericAddress(read);
    EXPECT_TRUE(address.rfind("127.", 0) == 0 || address == "::1") << address;
    EXPECT_EQ(read, address.find(':') == std::string::npos ? address : "[" + address + "]");
  }
  EXPECT_GT(plain, 0);
}

}  // namespace
