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

// A pool thread's heap starts in small pages: the first allocation lays the
// heap's bookkeeping in its first 2 MiB before any advice can reach them, and
// the blocks that follow fill those pages one fault at a time, a fault that
// costs several times more with every worker faulting at once, and again when
// the process ends. A small run never leaves them, and huge pages would only
// cost it; a large one fills them in its first milliseconds on every worker.

// Marks the run as a large one, from any thread: from then on each pool
// thread moves its heap past those small pages, once. The move needs blocks
// of up to 2 MiB to come from the heaps, below the mmap threshold.
void ExpectLargeThreadHeaps();

// On a pool thread, between two tasks: makes that move once the run is
// marked large. Cheap otherwise.
void AdaptThreadHeap();

// Whether this build knows the allocator's heaps well enough to advise them.
bool CanAdviseHeaps();

#endif  // BASE_HEAP_ADVICE_H_
