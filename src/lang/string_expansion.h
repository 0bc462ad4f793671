#ifndef LANG_STRING_EXPANSION_H_
#define LANG_STRING_EXPANSION_H_

#include <cstddef>
#include <string>

#include "lang/value.h"

class Err;
class LiteralNode;
class Scope;
class Token;

// The string value of the string literal `literal`: the text between its
// quotes with the escapes \" \$ \\ resolved and $name, ${name}, ${a.b},
// ${a[i]} and $0xFF replaced. On failure sets `err`, placed at the offending
// characters inside the literal; the value then holds what was expanded so
// far.
Value ExpandStringLiteral(Scope* scope, const LiteralNode* literal, Err* err);

// Appends the text form (strings unquoted) of the variable whose name lies
// at [begin, end) of the text between the quotes of the string `token`,
// marking it used. False with `err` set over the name when it is not
// defined.
bool AppendInterpolatedIdentifier(Scope* scope, const Token& token,
                                  size_t begin, size_t end, std::string* output,
                                  Err* err);

#endif  // LANG_STRING_EXPANSION_H_
