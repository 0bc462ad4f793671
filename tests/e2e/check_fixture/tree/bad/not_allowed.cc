// No dependency at all.
#include "leaf/leaf.h"
