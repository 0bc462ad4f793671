/* Compiled as C, this matches the extern "C" declaration in parts.h. */
const char* C(void) { return "c"; }
