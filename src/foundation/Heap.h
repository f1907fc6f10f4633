#pragma once
// How the process's heap is set up, once, before the game starts.

namespace boutique::Heap {

// Keeps the big blocks (decoded pictures, the frame and its copies) on the heap instead of in
// mappings of their own, which were handed back at every free and faulted in afresh at the
// next picture, and asks the kernel to back the heap with 2 MiB pages where it can, so that
// memory touched for the first time costs one fault per 2 MiB rather than one per 4 KiB. A
// start from an empty folder touches about 20 MiB, and on a virtual machine each small fault
// costs tens of microseconds. Nothing changes but the speed: without large pages (a kernel
// that has none, or the heap not where it is looked for) the heap is used as before.
// Call first thing in main, before any thread starts.
void preferLargePages();

}  // namespace boutique::Heap
