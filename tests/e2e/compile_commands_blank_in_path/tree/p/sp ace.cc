// Defines one function with no inputs or state; it returns 1.
int spaced() { return 1; }
