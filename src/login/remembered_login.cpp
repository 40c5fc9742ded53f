// The remembered login values and their Base64 decoding.
#include "login/remembered_login.h"

#include "local/settings.h"

// Collects six bits per letter and emits a byte once eight are waiting; bits left at the end are
// dropped, so a lone letter yields nothing.
std::string DecodeBase64Lenient(const std::wstring& text, std::size_t limit) {
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (wchar_t c : text) {
    int value = c >= L'A' && c <= L'Z'   ? c - L'A'
                : c >= L'a' && c <= L'z' ? c - L'a' + 26
                : c >= L'0' && c <= L'9' ? c - L'0' + 52
                : c == L'+'              ? 62
                : c == L'/'              ? 63
                                         : -1;
    if (value < 0) continue;
    // Used bits may run off the top: at most twelve are ever pending.
    bits = (bits << 6) | static_cast<unsigned>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      if (out.size() >= limit) break;
      // For "QU", 16 and 20 make 1044; shifted right by 4 that is 65, "A".
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  return out;
}

RememberedLogin ReadRememberedLogin() {
  RememberedLogin values;
  // Shared by the three reads, so each value is taken out before the next.
  wchar_t buffer[kSettingBufferSize] = {};
  ReadSystemSet(L"Info", L"code", L"", buffer);
  values.account = DecodeBase64Lenient(buffer);
  ReadSystemSet(L"Info", L"rem", L"1", buffer);
  values.remember = IsFlagOn(buffer);
  ReadSystemSet(L"Setting", L"autologin", L"0", buffer);
  values.autoLogin = IsFlagOn(buffer);
  return values;
}
