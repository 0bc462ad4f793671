/*
 * Prints the compiler branch chosen during preprocessing; without __clang__ it prints "gcc".
 */
#include <cstdio>

int main() {
#if defined(__clang__)
  std::puts("clang");
#else
  std::puts("gcc");
#endif
  return 0;
}
