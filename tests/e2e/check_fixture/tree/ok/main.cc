// Allowed: a direct dependency, a header forwarded through public_deps, a
// generated header of a dependency; unknown and system includes are
// ignored, and a line marked noqbcheck is skipped.
#include "mid/mid.h"
#include "leaf/leaf.h"
#include "gen/generated.h"
#include "not/known/anywhere.h"
#include <vector>
#include "base/internal.h"  // noqbcheck
#if defined(SOMETHING)
#include "mid/mid.h"
#endif

int main() { return mid(); }
