/*
 * Forms the greeting text; an empty name still gives "Hello, ".
 */
#include "greet/greet.h"

std::string Greet(const std::string& name) { return "Hello, " + name; }
