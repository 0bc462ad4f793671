/* Declares Base without an include guard; repeating a function declaration is legal. */
int Base();
