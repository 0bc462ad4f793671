#include "base/heap_advice.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Under a sanitizer malloc is not glibc's, and its heaps are laid out
// differently.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QB_FOREIGN_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define QB_FOREIGN_MALLOC 1
#endif
#endif

#if defined(__GLIBC__) && !defined(QB_FOREIGN_MALLOC) && \
    defined(MADV_HUGEPAGE) && UINTPTR_MAX > 0xffffffffu
#define QB_ADVISE_HEAPS 1
#endif

#if defined(QB_ADVISE_HEAPS)

#include <atomic>

// End of the program's data: the main heap grows upward from above it.
extern char end;

namespace {

// glibc serves a thread's allocations from heaps of 64 MiB, each mapped at a
// multiple of its size.
constexpr uintptr_t kThreadHeapSize = uintptr_t{64} << 20;
constexpr uintptr_t kHugePageSize = uintptr_t{2} << 20;

std::atomic<bool> large_run{false};
thread_local bool heap_adapted = false;
// The room each thread's heap was moved past, held so that it is not reused;
// volatile, or the compiler would drop a block nothing reads, and with it the
// move.
thread_local void* volatile moved_past = nullptr;

uintptr_t MainHeapStart() {
  uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  return (reinterpret_cast<uintptr_t>(&end) + page - 1) & ~(page - 1);
}

uintptr_t MainHeapEnd() { return reinterpret_cast<uintptr_t>(sbrk(0)); }

// A failure leaves the pages small. Parts of the range that are not mapped
// are skipped; the rest is advised all the same. The pages a heap already
// uses stay small: turning them into huge ones on the spot (a collapse)
// stalls every processor for longer than it saves on a small tree.
void Advise(uintptr_t from, size_t bytes) {
  madvise(reinterpret_cast<void*>(from), bytes, MADV_HUGEPAGE);
}

// A block that this thread's arena allocated lies in one of the arena's
// heaps, whose start is found by rounding down; 0 for a thread sharing the
// main arena, whose blocks come from the main heap.
uintptr_t ThreadHeapOf(const void* block) {
  uintptr_t at = reinterpret_cast<uintptr_t>(block);
  if (at >= MainHeapStart() && at < MainHeapEnd()) return 0;
  return at & ~(kThreadHeapSize - 1);
}

}  // namespace

void AdviseHugePagesForThreadHeap() {
  // The thread's first block: its arena's, from the first heap.
  void* probe = malloc(1);
  if (!probe) return;
  if (uintptr_t heap = ThreadHeapOf(probe)) Advise(heap, kThreadHeapSize);
  free(probe);
}

void ExpectLargeThreadHeaps() {
  large_run.store(true, std::memory_order_relaxed);
}

void AdaptThreadHeap() {
  if (heap_adapted || !large_run.load(std::memory_order_relaxed)) return;
  heap_adapted = true;
  // Too large for the thread's cache of freed blocks, which also holds
  // blocks of other arenas: this one comes from the arena itself, from its
  // top or from a free block below it.
  constexpr size_t kProbeSize = 4096;
  void* probe = malloc(kProbeSize);
  if (!probe) return;
  uintptr_t heap = ThreadHeapOf(probe);
  uintptr_t after = reinterpret_cast<uintptr_t>(probe) + kProbeSize;
  // New blocks come from the top: one block from there up to the end of the
  // first huge page moves it past the small pages (past a little more when
  // the probe came from below). Room is left for the allocator's headers
  // around the block, and a top already past the boundary stays where it is.
  // The block is never touched, so it costs address space only, and is kept:
  // freed, its room would be handed out again in small pages.
  constexpr uintptr_t kHeaderRoom = 96;
  if (heap && after + kHeaderRoom < heap + kHugePageSize) {
    void* room = malloc(heap + kHugePageSize - after - kHeaderRoom);
    // Above the allocator's mmap threshold the block is a mapping of its
    // own, which moves nothing.
    if (ThreadHeapOf(room) == heap)
      moved_past = room;
    else
      free(room);
  }
  free(probe);
}

void AdviseHugePagesForMainHeap() {
  // The main heap grows by the top pad once its free top is used up, and
  // what it grows by after the advice would be a new mapping without it: so
  // use up the top first, and advise the heap once it spans the pad.
  void* grow = nullptr;
#if __GLIBC_PREREQ(2, 33)
  constexpr size_t kBelowMmapThreshold = size_t{120} << 10;
  size_t top = mallinfo2().keepcost;
  if (top + (16 << 10) < kBelowMmapThreshold) grow = malloc(top + (16 << 10));
#endif
  uintptr_t from = MainHeapStart();
  uintptr_t to = MainHeapEnd();
  if (to > from) Advise(from, to - from);
  free(grow);
}

bool CanAdviseHeaps() { return true; }

#else

void AdviseHugePagesForThreadHeap() {}
void AdviseHugePagesForMainHeap() {}
void ExpectLargeThreadHeaps() {}
void AdaptThreadHeap() {}
bool CanAdviseHeaps() { return false; }

#endif  // QB_ADVISE_HEAPS
