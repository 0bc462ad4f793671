/*
 * Defines leaf() as the constant 2; mid() adds base() to give 3.
 */
#include "leaf/leaf.h"
int leaf() { return 2; }
