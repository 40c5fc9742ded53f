// The version service's answer.
#include "update/version_answer.h"

#include "platform/text.h"

// Reads the service's bytes as text, judges it and trims it; a body without a NUL is kept whole,
// since find then gives npos.
std::wstring VersionAnswerText(const std::string& body) {
  return text::FromUtf8(body.substr(0, body.find('\0')));
}

bool AnnouncesUpdate(const std::wstring& answer) {
  return text::Utf16Length(answer) >= 6 && text::ReadDecimal(answer) >= 0;
}

std::wstring DownloadAddress(std::wstring announced) {
  // Only the end is trimmed: "a\r\n\r\n" becomes "a", but a break further in stays.
  while (!announced.empty() && (announced.back() == L'\n' || announced.back() == L'\r')) {
    announced.pop_back();
  }
  return announced;
}
