/*
 * Gives clib_answer C linkage in C++ callers, matching its C definition.
 */
#ifndef CLIB_H_
#define CLIB_H_

#ifdef __cplusplus
extern "C" {
#endif

int clib_answer(void);

#ifdef __cplusplus
}
#endif

#endif
