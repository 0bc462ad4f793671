/*
 * Declares the shared string functions; C alone has C linkage, matching c.c.
 */
#ifndef PARTS_H_
#define PARTS_H_
const char* A();
const char* B();
extern "C" const char* C();
const char* Made();
#endif  // PARTS_H_
