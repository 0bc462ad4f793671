// A public header of a direct private dependency is allowed.
#include "mid/mid.h"
#include "base/base.h"
#include "leaf/leaf.h"

int mid() { return base() + leaf(); }
