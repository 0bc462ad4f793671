/*
 * Defines the function whose 0 becomes the exit status in main.cc.
 */
#include "lib/base.h"
int Base() { return 0; }
