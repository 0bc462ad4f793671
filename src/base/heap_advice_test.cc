#include "base/heap_advice.h"

#include <malloc.h>
#include <stdint.h>
#include <stdlib.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "gtest/gtest.h"

namespace {

// The "VmFlags" line of the mapping holding `address` in /proc/self/smaps,
// empty when there is none.
std::string FlagsOfMappingAt(const void* address) {
  uintptr_t at = reinterpret_cast<uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-' &&
        line.find(':') > line.find(' ')) {
      inside = at >= from && at < to;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line;
  }
  return std::string();
}

bool HasHugePageFlag(const std::string& flags) {
  return flags.find(" hg") != std::string::npos;
}

bool KernelOffersHugePages() {
  std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  return std::getline(enabled, modes) &&
         modes.find("[never]") == std::string::npos &&
         !FlagsOfMappingAt(&modes).empty();
}

TEST(HeapAdviceTest, ReachesTheHeapsAndNothingElse) {
  if (!CanAdviseHeaps() || !KernelOffersHugePages())
    GTEST_SKIP() << "no huge page advice in this build or on this kernel";

  // A worker's heap: its blocks, allocated after the advice, lie in a
  // mapping marked for huge pages.
  std::string worker_heap;
  std::thread worker([&] {
    AdviseHugePagesForThreadHeap();
    std::unique_ptr<char[]> block(new char[4096]);
    worker_heap = FlagsOfMappingAt(block.get());
  });
  worker.join();
  EXPECT_TRUE(HasHugePageFlag(worker_heap)) << worker_heap;

  // The main heap likewise, while the main thread's stack and the program's
  // own data are left as they were.
  std::unique_ptr<char[]> block(new char[64]);
  AdviseHugePagesForMainHeap();
  std::string main_heap = FlagsOfMappingAt(block.get());
  EXPECT_TRUE(HasHugePageFlag(main_heap)) << main_heap;
  int on_stack = 0;
  std::string stack = FlagsOfMappingAt(&on_stack);
  EXPECT_FALSE(stack.empty());
  EXPECT_FALSE(HasHugePageFlag(stack)) << stack;
  static int in_data = 1;
  EXPECT_FALSE(HasHugePageFlag(FlagsOfMappingAt(&in_data)));
}

// How far into its 64 MiB heap a block lies.
uintptr_t OffsetInThreadHeap(const void* block) {
  constexpr uintptr_t kHeapSize = uintptr_t{64} << 20;
  return reinterpret_cast<uintptr_t>(block) & (kHeapSize - 1);
}

TEST(HeapAdviceTest, LargeRunMovesEachPoolThreadPastItsSmallPagesOnce) {
  if (!CanAdviseHeaps()) GTEST_SKIP() << "no heap advice in this build";
  // As qb's main sets it.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  // Larger than any block freed so far: new memory, from the heap's top.
  constexpr size_t kBlock = 64 << 10;
  auto offset_after_adapting = [&] {
    uintptr_t offset = 0;
    std::thread worker([&] {
      AdviseHugePagesForThreadHeap();
      AdaptThreadHeap();
      std::unique_ptr<char[]> block(new char[kBlock]);
      offset = OffsetInThreadHeap(block.get());
      // Once only: a second call leaves the top where it is.
      AdaptThreadHeap();
      std::unique_ptr<char[]> next(new char[kBlock]);
      EXPECT_LT(OffsetInThreadHeap(next.get()), offset + 2 * kBlock);
    });
    worker.join();
    return offset;
  };

  EXPECT_LT(offset_after_adapting(), kHugePage - kBlock);
  ExpectLargeThreadHeaps();
  EXPECT_GE(offset_after_adapting(), kHugePage - 4096);
}

}  // namespace
