// Defines one stateless function that returns the constant 0.
int l() { return 0; }
