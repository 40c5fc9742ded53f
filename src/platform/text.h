// Text helpers shared by both editions: UTF conversions at the OS boundary and the decimal reading rule.
#pragma once

#include <cstddef>
#include <string>

namespace text {

std::string ToUtf8(const std::wstring& wide);
std::wstring FromUtf8(const std::string& utf8);

// The text as UTF-16 little-endian bytes (surrogate pairs where wchar_t holds a whole code point).
std::string ToUtf16Le(const std::wstring& wide);

// Length of the text in UTF-16 code units, the unit every length limit of the system counts in.
std::size_t Utf16Length(const std::wstring& wide);

// The longest prefix of at most `units` UTF-16 code units that does not split a surrogate pair.
std::wstring CutToUtf16Units(const std::wstring& wide, std::size_t units);

// Decimal reading: leading white space and one sign, then digits up to the first non-digit;
// 0 when no digit comes first; INT_MAX / INT_MIN when the digits overflow.
int ReadDecimal(const std::wstring& value);

// A number right-aligned in a field of `width` characters, padded with spaces.
std::wstring PadLeft(long value, std::size_t width);

bool EqualsIgnoreCase(const std::wstring& a, const std::wstring& b);

}  // namespace text
