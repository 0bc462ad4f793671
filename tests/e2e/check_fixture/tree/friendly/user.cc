// A private header, allowed by the friend list of //base.
#include "base/internal.h"
