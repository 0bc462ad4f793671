// //mid depends on //base privately.
#include "base/base.h"

int main() { return 0; }
