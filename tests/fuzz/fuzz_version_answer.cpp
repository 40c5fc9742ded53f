// The version service's answer: its text, the update decision, the download address and the
// address rule that judges it.
#include <string>

#include "fuzz_check.h"
#include "platform/http.h"
#include "platform/text.h"
#include "update/version_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::string body(reinterpret_cast<const char*>(data), size);
  std::wstring answer = VersionAnswerText(body);
  FUZZ_CHECK(answer.find(L'\0') == std::wstring::npos);
  if (!AnnouncesUpdate(answer)) return 0;
  FUZZ_CHECK(text::Utf16Length(answer) >= 6);
  std::wstring address = DownloadAddress(answer);
  FUZZ_CHECK(answer.compare(0, address.size(), address) == 0);
  FUZZ_CHECK(address.empty() || (address.back() != L'\n' && address.back() != L'\r'));
  if (http::IsAllowedUpdateUrl(address)) {
    std::wstring lower;
    for (wchar_t c : address.substr(0, 8)) lower += static_cast<wchar_t>(c >= L'A' && c <= L'Z' ? c + 32 : c);
    FUZZ_CHECK(lower.rfind(L"https://", 0) == 0 || lower.rfind(L"http://", 0) == 0);
  }
  return 0;
}
