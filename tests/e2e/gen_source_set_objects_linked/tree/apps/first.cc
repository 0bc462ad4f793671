/*
 * Prints the four strings declared in parts.h, so linking needs all their definitions.
 */
#include <cstdio>

#include "parts.h"

int main() {
  std::printf("first: %s %s %s %s\n", A(), B(), C(), Made());
  return 0;
}
