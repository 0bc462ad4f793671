#include <string.h>

#include "clib.h"

#ifdef __cplusplus
#error "a C file seen as C++"
#endif

/* The level of all.cflags, and no other. */
typedef char c99_level[__STDC_VERSION__ == 199901L ? 1 : -1];

int clib_answer(void) { return (int)strlen("forty-two") + 33 + SHARED; }
