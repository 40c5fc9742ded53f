// The offline page's facts and its filling.
#include "login/offline_page.h"

#include <cstdio>
#include <vector>

#include "platform/resources.h"
#include "platform/text.h"

namespace offline {

namespace {

// The token in the page that stands for its facts object.
constexpr char kFactsToken[] = "/*FACTS*/null";

// A JavaScript string literal that stays one even inside a <script> element.
std::string ScriptString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\' || c < 0x20 || c == '<' || c == '>' || c == '&') {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// URL encoding of every byte but unreserved characters.
std::wstring UrlEncoded(const std::string& s) {
  std::wstring out;
  for (unsigned char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<wchar_t>(c);
    } else {
      wchar_t esc[4];
      std::swprintf(esc, 4, L"%%%02X", c);
      out += esc;
    }
  }
  return out;
}

}  // namespace

const char* ReasonName(Reason reason) {
  switch (reason) {
    case Reason::kUnreachable: return "unreachable";
    case Reason::kProxy: return "proxy";
    case Reason::kSecure: return "secure";
    case Reason::kCrashed: return "crashed";
    case Reason::kNetwork: break;
  }
  return "network";
}

int RetryDelaySeconds(int failures) {
  int delay = 2;
  for (int i = 1; i < failures && delay < 30; ++i) delay *= 2;
  return delay < 30 ? delay : 30;
}

bool IsRetryAddress(const std::wstring& url) { return url.rfind(L"vorlund-retry:", 0) == 0; }

std::string FilledPage(Reason reason, const std::wstring& address, int delaySeconds) {
  std::vector<unsigned char> bytes;
  if (!resources::LoadData(L"HTML", kPageResource, bytes)) return std::string();
  std::string page(bytes.begin(), bytes.end());
  std::string facts = std::string("{\"reason\":") + ScriptString(ReasonName(reason)) +
                      ",\"address\":" + ScriptString(text::ToUtf8(address)) +
                      ",\"delay\":" + std::to_string(delaySeconds) + "}";
  std::size_t at = page.find(kFactsToken);
  if (at != std::string::npos) page.replace(at, sizeof kFactsToken - 1, facts);
  return page;
}

std::wstring Fragment(Reason reason, const std::wstring& address, int delaySeconds) {
  return L"reason=" + text::FromUtf8(ReasonName(reason)) + L"&delay=" + std::to_wstring(delaySeconds) +
         L"&address=" + UrlEncoded(text::ToUtf8(address));
}

std::optional<Reason> ReasonOfNavigateError(long status, bool throughProxy) {
  const unsigned long code = static_cast<unsigned long>(status);
  if (code == 407) return Reason::kProxy;                 // the proxy wants a login
  if (code < 1000) return std::nullopt;                    // the server answered with a page
  const Reason connect = throughProxy ? Reason::kProxy : Reason::kUnreachable;
  const Reason network = throughProxy ? Reason::kProxy : Reason::kNetwork;
  switch (code) {
    case 0x800C0004UL:  // INET_E_CANNOT_CONNECT
    case 12029:         // ERROR_INTERNET_CANNOT_CONNECT
    case 12030:         // ERROR_INTERNET_CONNECTION_ABORTED
      return connect;
    case 0x800C0003UL:  // INET_E_NO_SESSION
    case 0x800C0005UL:  // INET_E_RESOURCE_NOT_FOUND: the server or the proxy was not found
    case 0x800C0007UL:  // INET_E_DATA_NOT_AVAILABLE
    case 0x800C0008UL:  // INET_E_DOWNLOAD_FAILURE
    case 0x800C000BUL:  // INET_E_CONNECTION_TIMEOUT
    case 0x800C0010UL:  // INET_E_CANNOT_LOAD_DATA
    case 12002:         // ERROR_INTERNET_TIMEOUT
    case 12007:         // ERROR_INTERNET_NAME_NOT_RESOLVED
    case 12031:         // ERROR_INTERNET_CONNECTION_RESET
      return network;
    case 0x800C000EUL:  // INET_E_SECURITY_PROBLEM
    case 0x800C0019UL:  // INET_E_INVALID_CERTIFICATE
    case 12037:         // ERROR_INTERNET_SEC_CERT_DATE_INVALID
    case 12038:         // ERROR_INTERNET_SEC_CERT_CN_INVALID
    case 12044:         // ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED
    case 12045:         // ERROR_INTERNET_INVALID_CA
    case 12157:         // ERROR_INTERNET_SECURITY_CHANNEL_ERROR
    case 12169:         // ERROR_INTERNET_SEC_INVALID_CERT
    case 12175:         // ERROR_INTERNET_DECODING_FAILED
      return Reason::kSecure;
    default:
      break;
  }
  // Other WinINet failures are the network's; anything else (a cancelled or refused navigation,
  // a bad address, a missing file) is left to the control.
  if (code >= 12000 && code < 12200) return network;
  return std::nullopt;
}

bool CrashCount::ReloadAfterCrash(double nowSeconds) {
  bool reload = nowSeconds - last_ >= 60.0;
  last_ = nowSeconds;
  return reload;
}

}  // namespace offline
