#ifndef MODEL_LABEL_PATTERN_H_
#define MODEL_LABEL_PATTERN_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "lang/source_dir.h"
#include "model/label.h"

class Err;
class Value;

// What a label pattern matches. The numbers are fixed.
enum class LabelPatternType : int32_t {
  None = 0,                // Never produced by parsing; matches nothing.
  Match = 1,               // "//dir:name": one label.
  Directory = 2,           // "//dir:*": every label of one directory.
  RecursiveDirectory = 3,  // "//dir/*": every label of a directory tree.
};

// A set of labels, optionally limited to one toolchain: "//base:base",
// "//base:*", "//base/*", "*", "//base/*(//build/toolchain:clang)".
class LabelPattern {
 public:
  // Matches the null directory and empty name in every toolchain; also what
  // parsing returns on failure.
  LabelPattern();
  LabelPattern(LabelPatternType type, const SourceDir& dir,
               std::string_view name, const Label& toolchain_label);

  // Parses the string `value` relative to `current_dir`. The default pattern
  // with `err` set on failure.
  static LabelPattern GetPattern(const SourceDir& current_dir,
                                 std::string_view source_root,
                                 const Value& value, Err* err);

  // Whether `label` is in the set.
  bool Matches(const Label& label) const;

  // The pattern as written in canonical form ("//base/*", "//base:*",
  // "//base:base"), with "(toolchain)" when it has one.
  std::string Describe() const;

  // The toolchain the pattern is limited to; null for every toolchain.
  const Label& toolchain() const { return toolchain_; }
  void set_toolchain(const Label& toolchain) { toolchain_ = toolchain; }

  LabelPatternType type() const { return type_; }
  // Null for a recursive pattern that matches every directory.
  const SourceDir& dir() const { return dir_; }
  // Only used by LabelPatternType::Match.
  const std::string& name() const { return name_; }

 private:
  Label toolchain_;
  LabelPatternType type_ = LabelPatternType::Match;
  SourceDir dir_;
  std::string name_;
};

#endif  // MODEL_LABEL_PATTERN_H_
