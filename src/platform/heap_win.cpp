// The heap on Windows: the system's heap manager decommits free pages itself.
#include "platform/heap.h"

namespace heap {

void ReturnFreePagesLater(unsigned) {}

}  // namespace heap
