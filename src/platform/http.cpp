// The parts of the HTTP layer both editions share: reading the announced length and the rule
// about which addresses the updater may reach.
#include "platform/http.h"

#include "platform/text.h"

namespace http {

std::int64_t Request::ContentLength() const {
  return text::ReadDecimal(text::FromUtf8(ContentLengthText()));
}

const std::string& Request::Header(const std::string& lowerName) const {
  static const std::string kNone;
  auto found = headers_.find(lowerName);
  return found == headers_.end() ? kNone : found->second;
}

void Request::TakeHeaderLine(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.compare(0, 5, "HTTP/") == 0) {
    headers_.clear();
    return;
  }
  std::size_t colon = line.find(':');
  if (colon == std::string::npos) return;
  std::string name = line.substr(0, colon);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  std::size_t start = line.find_first_not_of(" \t", colon + 1);
  std::size_t end = line.find_last_not_of(" \t");
  headers_[name] = start == std::string::npos ? std::string() : line.substr(start, end + 1 - start);
}

namespace {

std::wstring AsciiLower(std::wstring s) {
  for (wchar_t& c : s) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return s;
}

// 127.x.y.z in plain dotted decimal only: address parsers read a part with a leading zero as
// octal (or reject it and resolve the text as a name), and take hexadecimal parts, fewer than
// four parts or a trailing dot each their own way.
bool IsCanonicalLoopbackIpv4(const std::wstring& host) {
  int parts = 0;
  std::size_t i = 0;
  int first = -1;
  while (true) {
    std::size_t start = i;
    int value = 0;
    while (i < host.size() && host[i] >= L'0' && host[i] <= L'9' && i - start < 3) {
      value = value * 10 + (host[i] - L'0');
      ++i;
    }
    if (i == start || value > 255 || (host[start] == L'0' && i - start > 1)) return false;
    if (parts == 0) first = value;
    ++parts;
    if (i == host.size()) break;
    if (host[i] != L'.' || parts == 4) return false;
    ++i;
  }
  return parts == 4 && first == 127;
}

}  // namespace

bool IsAllowedUpdateUrl(const std::wstring& url, std::wstring* readHost) {
  std::wstring scheme = AsciiLower(url.substr(0, 8));
  bool secure;
  std::size_t rest;
  if (scheme.compare(0, 8, L"https://") == 0) {
    secure = true;
    rest = 8;
  } else if (scheme.compare(0, 7, L"http://") == 0) {
    secure = false;
    rest = 7;
  } else {
    return false;
  }
  std::size_t end = url.find_first_of(L"/?#", rest);
  std::wstring authority = url.substr(rest, end == std::wstring::npos ? std::wstring::npos : end - rest);
  for (wchar_t c : authority) {
    if (c <= L' ' || c == 0x7f) return false;  // no white space or control characters in the host part
  }
  // A backslash may end the host for one HTTP stack and not for another: refuse it outright.
  if (authority.find(L'\\') != std::wstring::npos || authority.find(L'%') != std::wstring::npos)
    return false;
  std::size_t at = authority.rfind(L'@');
  std::wstring host = at == std::wstring::npos ? authority : authority.substr(at + 1);
  std::wstring port;
  if (!host.empty() && host[0] == L'[') {
    std::size_t close = host.find(L']');
    if (close == std::wstring::npos) return false;
    port = host.substr(close + 1);
    host = host.substr(0, close + 1);
  } else {
    std::size_t colon = host.find(L':');
    if (colon != std::wstring::npos) {
      port = host.substr(colon);
      host = host.substr(0, colon);
    }
  }
  if (host.empty()) return false;
  if (!port.empty()) {
    if (port[0] != L':') return false;
    for (std::size_t i = 1; i < port.size(); ++i) {
      if (port[i] < L'0' || port[i] > L'9') return false;
    }
  }
  if (readHost) *readHost = host;
  if (secure) return true;
  // Plain http: the host must be one that every HTTP stack reads as the same loopback address.
  // Stacks split "a@b@c" at different '@'s, do not all end the host at '?' or '#', and may map
  // characters beyond ASCII onto ASCII ones.
  if (authority.find(L'@') != at || (end != std::wstring::npos && url[end] != L'/')) return false;
  for (wchar_t c : authority) {
    if (c > 0x7e) return false;
  }
  return host == L"localhost" || host == L"[::1]" || IsCanonicalLoopbackIpv4(host);
}

std::wstring RequestLineAddress(const std::wstring& url) {
  static const wchar_t kHex[] = L"0123456789ABCDEF";
  std::wstring out;
  std::size_t i = 0;
  while (i < url.size()) {
    if (url[i] > L' ' && url[i] < 0x7f) {
      out += url[i++];
      continue;
    }
    // A run of characters to encode, so that a surrogate pair stays one character.
    std::size_t end = i;
    while (end < url.size() && !(url[end] > L' ' && url[end] < 0x7f)) ++end;
    for (unsigned char byte : text::ToUtf8(url.substr(i, end - i))) {
      out += L'%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
    i = end;
  }
  return out;
}

}  // namespace http
