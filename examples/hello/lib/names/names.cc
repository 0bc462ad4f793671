/*
 * Supplies the fixed name that main passes to Greet.
 */
#include "names/names.h"

std::string DefaultName() { return "world"; }
