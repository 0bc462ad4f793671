// Supplies the constant 42 that main.cc prints; the signatures must agree to link.
int Answer() { return 42; }
