// Addresses for the updater's address rule, shared by the rule's table test and, on Linux, the
// check of the accepted ones against libcurl's own URL parser.
#pragma once

#include <cstddef>

struct UpdateAddressCase {
  const wchar_t* url;
  bool allowed;
};

inline const UpdateAddressCase* UpdateAddressCases(std::size_t& count) {
  static const UpdateAddressCase cases[] = {
      // https: any host, the certificate decides.
      {L"https://updates.example.com/vorlund.exe", true},
      {L"HTTPS://Updates.Example.com:8443/a?b=c", true},
      {L"https:///x", false},
      {L" https://example.com/x", false},
      // Plain http to loopback, written canonically.
      {L"http://127.0.0.1/file", true},
      {L"HTTP://127.0.0.1:18781/getClientVersion.php?v=1", true},
      {L"http://127.0.0.8/file", true},
      {L"http://127.0.10.100/x", true},
      {L"http://127.255.3.4/x", true},
      {L"http://localhost/x", true},
      {L"http://localhost:80", true},
      {L"http://[::1]/x", true},
      {L"http://[::1]:8080/x", true},
      {L"http://user@127.0.0.1/x", true},
      {L"http://user:pw@localhost/x", true},
      {L"http://127.0.0.1/a@b?c=d@e#f@g", true},
      // Only the scheme and the host part are judged; the rest travels percent-encoded.
      {L"http://127.0.0.1:18781/getClientVersion.php?p=telvo_0&g=rwm&v=None VerSion Supprot", true},
      {L"https://updates.example.com/v 1/\u7248\u672c.exe?a=\tb", true},
      {L"http://127.0.0.1 /x", false},
      {L"http://local host/x", false},
      {L"https://updates.example .com/x", false},
      {L"http://127.0.0.1\t/x", false},
      // The same hosts written otherwise: octal or invalid parts, fewer parts, hexadecimal,
      // a single number, trailing dots, other cases, other IPv6 spellings.
      {L"http://127.0.0.08/file", false},
      {L"http://127.000.000.001/x", false},
      {L"http://0127.0.0.1/x", false},
      {L"http://127.0.0.01/x", false},
      {L"http://0177.0.0.1/x", false},
      {L"http://127.1/x", false},
      {L"http://127.0.1/x", false},
      {L"http://0x7f.0.0.1/x", false},
      {L"http://0x7f000001/x", false},
      {L"http://2130706433/x", false},
      {L"http://127.0.0.1./x", false},
      {L"http://localhost./x", false},
      {L"http://LOCALHOST/x", false},
      {L"http://Localhost:80", false},
      {L"http://[::ffff:127.0.0.1]/x", false},
      {L"http://[0:0::1]/x", false},
      {L"http://[0:0:0:0:0:0:0:1]/x", false},
      {L"http://[::01]/x", false},
      {L"http://[::1%25lo]/x", false},
      {L"http://%31%32%37.0.0.1/x", false},
      {L"http://127\u30020\u30020\u30021/x", false},
      {L"http://\uff4cocalhost/x", false},
      // The host is elsewhere, or parsers may disagree on where it is.
      {L"http://127.0.0.1@evil.example/", false},
      {L"http://127.0.0.1:80@evil.example/", false},
      {L"http://a@evil.example@127.0.0.1/", false},
      {L"http://a@127.0.0.1@evil.example/", false},
      {L"http://evil.example\uff20x@127.0.0.1/", false},
      {L"http://127.0.0.1?@evil.example/", false},
      {L"http://127.0.0.1#@evil.example/", false},
      {L"http://example.com\\@127.0.0.1/x", false},
      {L"http://127.0.0.1.example.com/x", false},
      {L"http://localhost.example.com/x", false},
      {L"http://updates.example.com/vorlund.exe", false},
      {L"http://128.0.0.1/x", false},
      {L"http://10.0.0.1/x", false},
      {L"http://127.0.0.256/x", false},
      {L"http://[::2]/x", false},
      {L"http://127.0.0.1:80x/x", false},
      {L"ftp://127.0.0.1/x", false},
      {L"file:///C:/x.exe", false},
      {L"127.0.0.1/x", false},
      {L"", false},
  };
  count = sizeof(cases) / sizeof(cases[0]);
  return cases;
}
