#ifndef NAMES_NAMES_H_
#define NAMES_NAMES_H_

#include <string>

// Who the program greets.
std::string DefaultName();

#endif  // NAMES_NAMES_H_
