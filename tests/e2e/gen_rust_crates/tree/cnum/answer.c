/* Returns the constant 42; the void parameter list makes it a full prototype. */
int cnum_answer(void) { return 42; }
