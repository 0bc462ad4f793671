#ifndef BASE_MONOTONIC_CLOCK_H_
#define BASE_MONOTONIC_CLOCK_H_

#include <cstdint>

// Nanoseconds of the monotonic clock since a process-wide base, which is
// taken on the first call (so the first call returns 0 or close to it).
// Callable from any thread.
int64_t MonotonicNanoseconds();

#endif  // BASE_MONOTONIC_CLOCK_H_
