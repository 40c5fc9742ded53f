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

bool CrashCount::ReloadAfterCrash(double nowSeconds) {
  bool reload = nowSeconds - last_ >= 60.0;
  last_ = nowSeconds;
  return reload;
}

}  // namespace offline
