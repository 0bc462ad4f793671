#ifndef LANG_OUTPUT_CONVERSION_H_
#define LANG_OUTPUT_CONVERSION_H_

#include <iosfwd>

class Err;
class Value;

// Appends `value` to `out` rendered as the conversion named by the string
// `output_conversion` asks: "" (also for a none conversion), "list lines",
// "string", "value", "json" or "scope". On a bad conversion, or data the
// conversion cannot render, sets `err` at the conversion value and writes
// nothing.
void WriteValueWithConversion(const Value& value, std::ostream& out,
                              const Value& output_conversion, Err* err);

// The JSON rendering of a scope value's own values, entries indented by two
// blanks per `depth`, strings escaped as JSON strings.
void WriteScopeAsJson(const Value& scope, std::ostream& out, int depth);

// The JSON rendering of a list value, laid out as WriteScopeAsJson().
void WriteListAsJson(const Value& list, std::ostream& out, int depth);

#endif  // LANG_OUTPUT_CONVERSION_H_
