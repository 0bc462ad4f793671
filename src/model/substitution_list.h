#ifndef MODEL_SUBSTITUTION_LIST_H_
#define MODEL_SUBSTITUTION_LIST_H_

#include <vector>

#include "model/substitution_pattern.h"
#include "model/substitution_type.h"

class Err;
class Value;

// A parsed build-language list of pattern strings.
class SubstitutionList {
 public:
  SubstitutionList();
  SubstitutionList(const SubstitutionList& other);
  SubstitutionList(SubstitutionList&& other) noexcept;
  SubstitutionList& operator=(const SubstitutionList& other);
  SubstitutionList& operator=(SubstitutionList&& other) noexcept;
  ~SubstitutionList();

  // Parses `value`, which must be a list of strings, one pattern per
  // element, each with its element's origin. On failure sets `err` and
  // returns false, keeping the patterns parsed so far; the caller discards
  // the list.
  bool Parse(const Value& value, Err* err);

  const std::vector<SubstitutionPattern>& list() const { return list_; }
  // The placeholders of all patterns, each once, in SubstitutionTypeLess()
  // order.
  const SubstitutionTypes& required_types() const { return required_types_; }

 private:
  std::vector<SubstitutionPattern> list_;
  SubstitutionTypes required_types_;
};

#endif  // MODEL_SUBSTITUTION_LIST_H_
