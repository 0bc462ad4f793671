/*
 * Prints LUA_PATH_DEFAULT, which the build must define as a string.
 */
#include <cstdio>

int main() {
  std::printf("%s\n", LUA_PATH_DEFAULT);
  return 0;
}
