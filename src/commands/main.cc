#include <cstdio>

int main() {
  std::printf("qb 0.1.0\n");
  return 0;
}
