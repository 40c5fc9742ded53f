// Text helpers shared by both editions.
#include "platform/text.h"

#include <climits>
#include <cstdint>
#include <cwctype>

namespace text {

namespace {

// Converts text between wchar_t strings and UTF-8 or UTF-16 bytes, measures and cuts it in UTF-16
// code units, and reads and pads decimal numbers. The same source serves a 2-byte wchar_t, where a
// code point beyond the BMP is a surrogate pair, and a 4-byte one, where it is a single element.
// The functions keep no state between calls, and the UTF-8 conversions put U+FFFD in place of
// malformed input instead of failing.
constexpr char32_t kReplacement = 0xFFFD;

// UTF-16 code units one wchar_t takes: 2 for a code point beyond the BMP where wchar_t holds
// whole code points (Linux), else 1.
std::size_t UnitsOf(wchar_t w) {
  // With a 16-bit wchar_t the shift leaves 0, so each half of a surrogate pair counts 1 and the
  // pair still adds up to 2.
  return (static_cast<std::uint32_t>(w) >> 16) != 0 ? 2 : 1;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The white space the C run time skips before a number: space, tab, LF, VT, FF, CR.
bool IsAsciiSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

}  // namespace

std::string ToUtf8(const std::wstring& wide) {
  std::string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t c = static_cast<char32_t>(wide[i]);
    // A high surrogate joins only with a low one right behind it: D83D DE00 gives 0x10000 + 0xF400
    // + 0x200 = 0x1F600.
    if (sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size()) {
      char32_t low = static_cast<char32_t>(wide[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    // Must follow the joining above: a surrogate still present here is unpaired and has no valid
    // UTF-8 form.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring FromUtf8(const std::string& utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  for (std::size_t i = 0; i < n;) {
    unsigned char lead = s[i];
    // These defaults are the outcome for bad input: one U+FFFD and a step of one byte, so decoding
    // resumes at the very next byte. E2 82 41 gives two U+FFFD and then "A".
    char32_t c = kReplacement;
    std::size_t len = 1;
    if (lead < 0x80) {
      c = lead;
    } else if (lead >= 0xC2 && lead <= 0xF4) {
      std::size_t need = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      // The length test comes first because the loop reads s[i + k] only while ok holds.
      bool ok = i + need <= n;
      for (std::size_t k = 1; ok && k < need; ++k) ok = IsContinuation(s[i + k]);
      if (ok) {
        c = need == 2 ? (lead & 0x1F) : need == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (std::size_t k = 1; k < need; ++k) c = (c << 6) | (s[i + k] & 0x3F);
        // Rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800. Two-byte forms need
        // no test, as leads C0 and C1 were already refused.
        bool shortest = (need == 2) || (need == 3 && c >= 0x800) || (need == 4 && c >= 0x10000);
        if (shortest && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) {
          len = need;
        } else {
          c = kReplacement;
        }
      }
    }
    i += len;
    if (sizeof(wchar_t) == 2 && c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<wchar_t>(0xD800 + (c >> 10));
      out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<wchar_t>(c);
    }
  }
  return out;
}

std::string ToUtf16Le(const std::wstring& wide) {
  std::string out;
  out.reserve(wide.size() * 2);
  auto put = [&out](std::uint32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>((unit >> 8) & 0xFF);
  };
  for (wchar_t w : wide) {
    auto c = static_cast<std::uint32_t>(w);
    // Splits only whole code points beyond the BMP; pairs already split, and lone surrogates too,
    // go out unchanged as single units.
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      put(0xD800 + (c >> 10));
      put(0xDC00 + (c & 0x3FF));
    } else {
      put(c);
    }
  }
  return out;
}

std::size_t Utf16Length(const std::wstring& wide) {
  std::size_t units = 0;
  for (wchar_t w : wide) units += UnitsOf(w);
  return units;
}

std::wstring CutToUtf16Units(const std::wstring& wide, std::size_t units) {
  std::size_t used = 0;
  std::size_t i = 0;
  for (; i < wide.size(); ++i) {
    auto c = static_cast<std::uint32_t>(wide[i]);
    std::size_t need = UnitsOf(wide[i]);
    bool pairStart = sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size();
    if (pairStart) need = 2;
    // Tested before the units are added, so a pair that would only half fit is left out: "ab" plus
    // one emoji, cut to 3 units, gives "ab".
    if (used + need > units) break;
    used += need;
    if (pairStart) ++i;
  }
  return wide.substr(0, i);
}

int ReadDecimal(const std::wstring& value) {
  std::size_t i = 0;
  while (i < value.size() && IsAsciiSpace(value[i])) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == L'+' || value[i] == L'-')) negative = value[i++] == L'-';
  long long n = 0;
  bool overflow = false;
  for (; i < value.size() && value[i] >= L'0' && value[i] <= L'9'; ++i) {
    if (!overflow) {
      n = n * 10 + (value[i] - L'0');
      // The extra 1 lets 2147483648 through, the magnitude of INT_MIN. Once past it n stops
      // growing, so a long run of digits cannot overflow it.
      if (n > static_cast<long long>(INT_MAX) + 1) overflow = true;
    }
  }
  if (negative) {
    return overflow || -n < INT_MIN ? INT_MIN : static_cast<int>(-n);
  }
  return overflow || n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

std::wstring PadLeft(long value, std::size_t width) {
  std::wstring digits = std::to_wstring(value);
  // The width is a minimum: -5 in width 4 gets two spaces, while a longer number stays whole.
  if (digits.size() < width) digits.insert(0, width - digits.size(), L' ');
  return digits;
}

bool EqualsIgnoreCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Compares element by element under the current C locale; the size test above keeps b[i] in
    // range.
    if (std::towlower(static_cast<std::wint_t>(a[i])) != std::towlower(static_cast<std::wint_t>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace text
