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

// End of the program's data: the main heap grows upward from above it.
extern char end;

namespace {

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

}  // namespace

void AdviseHugePagesForThreadHeap() {
  // glibc serves a thread's allocations from heaps of 64 MiB, each mapped at
  // a multiple of its size, so a block allocated now lies in a heap of this
  // thread's arena, whose start is found by rounding down. A thread sharing
  // the main arena gets a block from the main heap and is left alone.
  constexpr uintptr_t kHeapSize = uintptr_t{64} << 20;
  void* probe = malloc(1);
  if (!probe) return;
  uintptr_t at = reinterpret_cast<uintptr_t>(probe);
  if (at < MainHeapStart() || at >= MainHeapEnd())
    Advise(at & ~(kHeapSize - 1), kHeapSize);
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
bool CanAdviseHeaps() { return false; }

#endif  // QB_ADVISE_HEAPS
