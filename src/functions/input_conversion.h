#ifndef FUNCTIONS_INPUT_CONVERSION_H_
#define FUNCTIONS_INPUT_CONVERSION_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "lang/value.h"

class Err;
class GenericValue;
class InputFile;
class ParseNode;
class Settings;

// Turns text from outside the build files (a script's standard output, the
// contents of a file) into a value. Text that is parsed is kept as a dynamic
// input of the run's InputFileStore, since the values made from it point
// into it; the run's Scheduler must therefore exist.

// How ParseValueOrScope() reads its text.
enum class InputConversionMode : int32_t {
  PARSE_VALUE = 0,  // One literal expression.
  PARSE_SCOPE = 1,  // A whole file, run in an empty scope.
};

// Converts `input` as `input_conversion` (whose text is
// `input_conversion_text`) names it: "", "value", "string", "list lines",
// "scope" or "json", each also after "trim ". Values made here have `origin`
// as their origin. None with `err` set on failure; none without error for
// the empty conversion.
Value ConvertInputToValue(const Settings* settings, std::string_view input,
                          const ParseNode* origin,
                          const Value& input_conversion,
                          std::string_view input_conversion_text, Err* err);

// Parses `input` as one literal value or as a file, and evaluates it in a
// fresh scope that knows only `settings`.
Value ParseValueOrScope(const Settings* settings, std::string_view input,
                        InputConversionMode mode, const ParseNode* origin,
                        Err* err);

// Converts a JSON value tree; the variable names of a dictionary point into
// the text of `input_file`, which the tree was read from.
Value ValueFromGenericValue(const Settings* settings, const GenericValue& value,
                            const ParseNode* origin,
                            const InputFile* input_file, Err* err);

#endif  // FUNCTIONS_INPUT_CONVERSION_H_
