// A generated header needs a dependency on its action too.
#include "gen/generated.h"
