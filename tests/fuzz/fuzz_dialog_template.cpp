// The dialog template reader over any resource-script text, and the unit conversion of what it reads.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz_check.h"
#include "ui/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  unsigned id = in.ConsumeIntegral<std::uint16_t>();
  int baseX = in.ConsumeIntegralInRange(1, 64);
  int baseY = in.ConsumeIntegralInRange(1, 64);
  std::string script = in.ConsumeRemainingBytesAsString();
  ui::DialogTemplate dialog;
  if (!ui::ParseDialogTemplate(script, id, dialog)) return 0;
  FUZZ_CHECK(dialog.id == id);
  ui::DialogUnitsToPixels(dialog.units, baseX, baseY);
  for (const ui::DialogControl& control : dialog.controls) {
    ui::DialogUnitsToPixels(control.units, baseX, baseY);
  }
  return 0;
}
