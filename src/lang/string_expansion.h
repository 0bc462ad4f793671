#ifndef LANG_STRING_EXPANSION_H_
#define LANG_STRING_EXPANSION_H_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "lang/value.h"

class Err;
class InputFile;
class LiteralNode;
class ParseNode;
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

// Gives the text of a "${...}" that calls a function a home for the rest
// of the run: a function may record where it was called (an import's
// error, for one) beyond the expansion. Returns an input whose contents,
// tokens and tree the caller fills, or null for a temporary one. Installed
// by the layer that owns the run's files; any thread may call it.
using ExpansionTextKeeper = InputFile* (*)(std::vector<Token>** tokens,
                                           std::unique_ptr<ParseNode>** root);
// Installs `keeper` (null uninstalls) and returns the one installed before.
ExpansionTextKeeper SetExpansionTextKeeper(ExpansionTextKeeper keeper);

#endif  // LANG_STRING_EXPANSION_H_
