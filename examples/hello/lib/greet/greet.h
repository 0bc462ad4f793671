/*
 * Declares the greeting function, exported explicitly only where GREET_IMPLEMENTATION is defined.
 */
#ifndef GREET_GREET_H_
#define GREET_GREET_H_

#include <string>

#if defined(GREET_IMPLEMENTATION)
// Keeps the symbol exported under -fvisibility=hidden.
#define GREET_EXPORT __attribute__((visibility("default")))
#else
#define GREET_EXPORT
#endif

// "Hello, <name>".
GREET_EXPORT std::string Greet(const std::string& name);

#endif  // GREET_GREET_H_
