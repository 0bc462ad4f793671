/*
 * Passes the result of Base on as the process exit status.
 */
#include "lib/base.h"
int main() { return Base(); }
