/*
 * Prints the same four strings as first.cc, under its own label.
 */
#include <cstdio>

#include "parts.h"

int main() {
  std::printf("second: %s %s %s %s\n", A(), B(), C(), Made());
  return 0;
}
