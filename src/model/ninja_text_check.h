#ifndef MODEL_NINJA_TEXT_CHECK_H_
#define MODEL_NINJA_TEXT_CHECK_H_

#include <cstdint>
#include <string_view>

class Err;
class ParseNode;
class Value;

// Refusal of build-file text that a Ninja file cannot hold. Ninja has no
// escape for a line break, so a value holding one would end the line it is
// written on; it reads a NUL byte as the end of the file; and it has no
// escape for "|" in a path of a build statement, which it reads as
// the start of the implicit inputs or outputs. Such values are refused where
// they are read, so that the error points at them and no Ninja file that
// Ninja loads ever holds them.

// Where a value lands in a Ninja file.
enum class NinjaTextUse : int32_t {
  Command = 0,  // A word of a command or a variable value.
  Path = 1,     // A path that can reach a build statement.
};

// False, with `err` set at `origin`, when `text` holds a byte that Ninja
// cannot hold in that use.
bool CheckNinjaText(std::string_view text, NinjaTextUse use,
                    const ParseNode* origin, Err* err);

// The same for a string value, or for each string of a list value, with the
// error at the offending string. Values of other types pass.
bool CheckNinjaValue(const Value& value, NinjaTextUse use, Err* err);

#endif  // MODEL_NINJA_TEXT_CHECK_H_
