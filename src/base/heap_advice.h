#ifndef BASE_HEAP_ADVICE_H_
#define BASE_HEAP_ADVICE_H_

// The allocator's heaps are filled with tens of megabytes on a large tree,
// one 4 KB page fault at a time, and the kernel frees them page by page when
// the process ends. Backed by huge pages instead, the same memory takes a
// fraction of the faults and is freed in large pieces. A small run, whose
// heaps stay within their first pages, is not changed. Both calls are hints:
// without the allocator they know, or without kernel support, nothing
// changes.

// Advises the calling thread's own heap. Once, early, on each thread of a
// pool that allocates much.
void AdviseHugePagesForThreadHeap();

// Advises the main heap, the one the main thread allocates from. Once, from
// main, after the allocator's top pad is set.
void AdviseHugePagesForMainHeap();

// Whether this build knows the allocator's heaps well enough to advise them.
bool CanAdviseHeaps();

#endif  // BASE_HEAP_ADVICE_H_
