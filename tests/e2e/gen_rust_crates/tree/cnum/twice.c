/* Doubles its argument; the result must fit in an int. */
int cnum_twice(int x) { return 2 * x; }
