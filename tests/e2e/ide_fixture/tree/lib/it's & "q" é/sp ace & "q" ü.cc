/*
 * Returns ODD_NAME, a macro the build must define as a string.
 */
#include "odd.h"

const char* odd_name() { return ODD_NAME; }
