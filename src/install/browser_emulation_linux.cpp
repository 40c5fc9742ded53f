// Linux: WebKitGTK always renders in its one standards mode; there is nothing to write.
#include "install/browser_emulation.h"

namespace browser_emulation {

void WriteWhenMissing(const std::wstring&) {}
void Remove(const std::wstring&) {}

}  // namespace browser_emulation
