/*
 * Returns a string literal, so callers must not free or modify it.
 */
#include "parts.h"
const char* A() { return "a"; }
