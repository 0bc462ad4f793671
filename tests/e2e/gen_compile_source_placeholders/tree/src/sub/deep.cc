// Defines one global int with external linkage, zero before any code runs.
int deep;
