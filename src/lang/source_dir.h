#ifndef LANG_SOURCE_DIR_H_
#define LANG_SOURCE_DIR_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "base/interned_string.h"

class Err;
class SourceFile;
class Value;

// A directory, source-absolute ("//base/") or system-absolute
// ("/usr/include/"), always ending in a separator. The text is interned, so
// copies and comparisons cost a pointer. The default value is the null
// directory (empty text).
class SourceDir {
 public:
  SourceDir() = default;
  // Appends '/' unless `text` ends in '/' or '\'; the text is not
  // normalised. The empty text gives "/".
  explicit SourceDir(std::string_view text);

  // The file that the string `value` names relative to this directory; null
  // with `err` set when the value is no string or no valid file path.
  SourceFile ResolveFile(const Value& value, Err* err,
                         std::string_view source_root) const;

  // The directory that the string `value` names relative to this directory;
  // null with `err` set when the value is no string or empty.
  SourceDir ResolveDir(const Value& value, Err* err,
                       std::string_view source_root) const;

  // Resolves `input` against `current_dir` as a directory into `out` (ending
  // in a separator, not interned). An empty input empties `out` and sets
  // `err` at `origin`.
  static void ResolvePathString(std::string* out, std::string_view current_dir,
                                const Value& origin, std::string_view input,
                                Err* err, std::string_view source_root);

  const std::string& value() const { return value_.str(); }
  InternedString interned_value() const { return value_; }

  bool is_null() const { return value().empty(); }
  // Begins with "//".
  bool is_source_absolute() const;
  // Begins with a single '/'.
  bool is_system_absolute() const;

  bool operator==(const SourceDir& other) const {
    return value_ == other.value_;
  }
  bool operator!=(const SourceDir& other) const { return !(*this == other); }
  // Byte-wise by text, a prefix first.
  bool operator<(const SourceDir& other) const {
    return value() < other.value();
  }

 private:
  friend class SourceFile;
  struct AlreadyFormed {};
  // Takes a text that is already a well-formed directory.
  SourceDir(AlreadyFormed, InternedString value) : value_(value) {}

  InternedString value_;
};

// The check shared by the resolving operations: a file path must be
// non-empty and not end in '/', a directory path non-empty. Errors are set at
// `origin`.
bool CheckPathInput(bool as_file, const Value& origin, std::string_view path,
                    Err* err);

template <>
struct std::hash<SourceDir> {
  size_t operator()(const SourceDir& dir) const {
    return std::hash<std::string>()(dir.value());
  }
};

#endif  // LANG_SOURCE_DIR_H_
