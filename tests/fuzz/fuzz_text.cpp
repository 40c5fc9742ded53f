// Text conversions and cutting: UTF-8 both ways, UTF-16 lengths and cuts, the decimal reading rule.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/text.h"

namespace {

bool IsScalar(wchar_t c) {
  auto u = static_cast<std::uint32_t>(c);
  return u <= 0x10FFFF && !(u >= 0xD800 && u <= 0xDFFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::size_t units = in.ConsumeIntegralInRange<std::size_t>(0, 300);
  long number = in.ConsumeIntegral<long>();
  std::size_t width = in.ConsumeIntegralInRange<std::size_t>(0, 40);
  std::string bytes = in.ConsumeRandomLengthString(2048);

  // Any bytes decode to scalar values, which encode and decode back to themselves.
  std::wstring wide = text::FromUtf8(bytes);
  for (wchar_t c : wide) FUZZ_CHECK(IsScalar(c));
  FUZZ_CHECK(text::FromUtf8(text::ToUtf8(wide)) == wide);
  FUZZ_CHECK(text::ToUtf16Le(wide).size() == 2 * text::Utf16Length(wide));

  std::wstring cut = text::CutToUtf16Units(wide, units);
  FUZZ_CHECK(wide.compare(0, cut.size(), cut) == 0);
  FUZZ_CHECK(text::Utf16Length(cut) <= units);
  if (text::Utf16Length(wide) <= units) FUZZ_CHECK(cut == wide);
  else FUZZ_CHECK(text::Utf16Length(cut) + 1 >= units);  // at most one unit short, for a pair

  text::ReadDecimal(wide);
  FUZZ_CHECK(text::ReadDecimal(text::PadLeft(number, width)) ==
             (number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : number));
  FUZZ_CHECK(text::PadLeft(number, width).size() >= width);
  FUZZ_CHECK(text::EqualsIgnoreCase(wide, wide));

  // Units that are no scalar values (lone surrogates, beyond U+10FFFF) still convert without harm.
  std::wstring raw;
  while (in.remaining_bytes() >= sizeof(wchar_t)) {
    raw += static_cast<wchar_t>(in.ConsumeIntegral<std::uint32_t>());
  }
  text::ToUtf8(raw);
  text::ToUtf16Le(raw);
  FUZZ_CHECK(text::Utf16Length(text::CutToUtf16Units(raw, units)) <= units);
  return 0;
}
