// The login values the settings file remembers: account, remember flag and automatic login.
#pragma once

#include <string>

struct RememberedLogin {
  std::string account;     // [Info] code, decoded: text in the system's ANSI code page
  bool remember = true;    // [Info] rem
  bool autoLogin = false;  // [Setting] autologin
};

// Reads the values from the settings file. The remembered password ([Info] pwd) is left unread:
// nothing uses it, and a password is not taken from a file anyone can decode.
RememberedLogin ReadRememberedLogin();

// Standard Base64 (RFC 4648) decoding that skips every character outside the alphabet ("="
// included) and keeps at most `limit` bytes.
std::string DecodeBase64Lenient(const std::wstring& text, std::size_t limit = 1023);
