/*
 * Prints the result of a function declared by hand and defined in s.cc.
 */
#include <cstdio>
int Answer();
int main() { std::printf("%d\n", Answer()); }
