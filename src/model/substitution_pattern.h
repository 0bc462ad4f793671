#ifndef MODEL_SUBSTITUTION_PATTERN_H_
#define MODEL_SUBSTITUTION_PATTERN_H_

#include <string>
#include <string_view>
#include <vector>

#include "model/substitution_type.h"

class Err;
class ParseNode;

// One piece of a pattern: plain text (type SubstitutionLiteral) or a
// placeholder.
struct SubstitutionRange {
  const SubstitutionType* type = &SubstitutionLiteral;
  // The text of a literal piece; empty for a placeholder.
  std::string literal;
};

// A string with placeholders, such as "{{source_name_part}}.o", split into
// pieces. No two literal pieces are adjacent and none is empty. A value:
// copies carry all of it.
class SubstitutionPattern {
 public:
  SubstitutionPattern();
  SubstitutionPattern(const SubstitutionPattern& other);
  SubstitutionPattern(SubstitutionPattern&& other) noexcept;
  SubstitutionPattern& operator=(const SubstitutionPattern& other);
  SubstitutionPattern& operator=(SubstitutionPattern&& other) noexcept;
  ~SubstitutionPattern();

  // Replaces the pattern by the parse of `str`. On failure sets `err` at
  // `origin` ("Unknown substitution pattern"), leaves no ranges and returns
  // false.
  bool Parse(std::string_view str, const ParseNode* origin, Err* err);

  // The pattern written back as text: for a parsed string, that string.
  std::string ToText() const;

  bool empty() const { return ranges_.empty(); }

  const std::vector<SubstitutionRange>& ranges() const { return ranges_; }
  // Where the string came from, for errors; may be null. Not owned.
  const ParseNode* origin() const { return origin_; }
  // The placeholders used, each once, in SubstitutionTypeLess() order.
  const SubstitutionTypes& required_types() const { return required_types_; }

 private:
  std::vector<SubstitutionRange> ranges_;
  const ParseNode* origin_ = nullptr;
  SubstitutionTypes required_types_;
};

#endif  // MODEL_SUBSTITUTION_PATTERN_H_
