// The process's own heap.
#pragma once

namespace heap {

// In `ms` milliseconds, from the thread's event loop: gives the heap's free pages back to the
// system, so that what a finished part of the run (the login window) freed stops counting towards
// the process's memory. Linux: glibc keeps them for later allocations otherwise. Windows: the heap
// manager decommits free pages by itself; nothing to do.
void ReturnFreePagesLater(unsigned ms);

}  // namespace heap
