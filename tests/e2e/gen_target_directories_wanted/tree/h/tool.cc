// Defines one externally visible function whose result is always 0.
int tool() { return 0; }
