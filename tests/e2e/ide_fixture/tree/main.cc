/*
 * Checks at compile time that macro values and the language level arrived intact, then prints the
 * strings.
 */
#include <cstdio>

#include "odd.h"

namespace {

constexpr bool Same(const char* a, const char* b) {
  // Testing for the terminator before recursing keeps both pointers inside their strings.
  return *a == *b && (*a == '\0' || Same(a + 1, b + 1));
}

static_assert(Same(QUOTED, "say \"hi\" to $HOME & co"), "QUOTED mangled");
static_assert(Same(ODD_NAME, "it's & \xC3\xA9"), "ODD_NAME mangled");
static_assert(VALUE == 42, "VALUE mangled");
static_assert(__cplusplus == 201703L, "cflags_cc did not arrive");

}  // namespace

int main() {
  std::printf("%s|%s|%s\n", odd_c_name(), odd_name(), QUOTED);
  return 0;
}
