/*
 * Exits with 0 when clib_answer returns 43, which is 9 + 33 + SHARED with SHARED at 1.
 */
#include <cstring>

#include "clib.h"

static_assert(__cplusplus == 201703L, "the level of all.cxxflags");
static_assert(SHARED == 1);

int main() {
  if constexpr (sizeof(int) > 0) return clib_answer() == 43 ? 0 : 1;
}
