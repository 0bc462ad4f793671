#include "base/monotonic_clock.h"

#include <time.h>

namespace {

int64_t ReadMonotonicClock() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

int64_t MonotonicNanoseconds() {
  // A function-local static is initialised exactly once even when the first
  // calls race on several threads.
  static const int64_t base = ReadMonotonicClock();
  return ReadMonotonicClock() - base;
}
