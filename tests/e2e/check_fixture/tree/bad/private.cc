#include "base/base.h"
#include "base/internal.h"
