/*
 * Compiles only as C11 and returns the string macro QUOTED from the build flags.
 */
#include "odd.h"

#if __STDC_VERSION__ != 201112L
#error "cflags_c did not arrive"
#endif

const char* odd_c_name(void) { return QUOTED; }
