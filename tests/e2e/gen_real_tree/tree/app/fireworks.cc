/*
 * Writes one fixed line to standard output, newline included.
 */
#include "app/fireworks.h"

#include <cstdio>

void Fireworks() { std::printf("BANG!\n"); }
