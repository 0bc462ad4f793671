// Defines one function that takes nothing and returns 0.
int u() { return 0; }
