// Defines one function without state that returns 1.
int s() { return 1; }
