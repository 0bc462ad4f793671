/*
 * Defines base() as the constant 1, one term of mid()'s sum.
 */
#include "base/base.h"
#include "base/internal.h"

int base() { return 1; }
