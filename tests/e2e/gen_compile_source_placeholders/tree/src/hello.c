/* Holds one global int, which starts at zero as static storage. */
int hello;
