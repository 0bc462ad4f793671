#ifndef BASE_JSON_JSON_WRITER_H_
#define BASE_JSON_JSON_WRITER_H_

#include <string>

#include "base/values.h"

// Writes a GenericValue tree as JSON text, compact or pretty-printed (three
// blanks per level).
class JsonWriter {
 public:
  struct Options {
    // Binary values, and the entries and elements holding them, are skipped.
    bool omit_binary_values = false;
    // Line breaks and indentation; the text ends with a newline.
    bool pretty_print = false;
  };

  // Replaces `*out` with the JSON text of `root`. False when a value could
  // not be written (a binary value not omitted); the text is then not valid
  // JSON.
  static bool Write(const GenericValue& root, Options options,
                    std::string* out);

  // A writer that appends to `*out`.
  JsonWriter(Options options, std::string* out);

  // Appends one value at indentation level `depth`, with no final newline.
  bool WriteValue(const GenericValue& value, int depth);

 private:
  bool WriteDict(const GenericValue::DictStorage& dict, int depth);
  bool WriteList(const GenericValue::ListStorage& list, int depth);
  // Whether an element is left out entirely.
  bool Skips(const GenericValue& value) const;
  void Indent(int depth);

  Options options_;
  std::string* out_;
};

#endif  // BASE_JSON_JSON_WRITER_H_
