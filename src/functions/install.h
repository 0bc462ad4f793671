#ifndef FUNCTIONS_INSTALL_H_
#define FUNCTIONS_INSTALL_H_

class FunctionDispatcher;

// The dispatcher that runs templates and the built-in functions; lives for
// the whole process.
FunctionDispatcher* GetBuiltinFunctionDispatcher();

// Makes evaluation call the built-in functions. Call once at start-up,
// before any build file runs.
void InstallBuiltinFunctions();

#endif  // FUNCTIONS_INSTALL_H_
