// Defines one global int that starts at zero.
int c;
