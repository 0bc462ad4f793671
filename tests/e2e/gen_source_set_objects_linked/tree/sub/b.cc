/*
 * Returns a string literal, valid for the life of the program.
 */
#include "parts.h"
const char* B() { return "b"; }
