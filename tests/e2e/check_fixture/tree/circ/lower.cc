// upper depends on lower and allows this include back.
#include "circ/upper.h"
