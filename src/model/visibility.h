#ifndef MODEL_VISIBILITY_H_
#define MODEL_VISIBILITY_H_

#include <string>
#include <vector>

#include "base/values.h"
#include "model/label.h"
#include "model/label_pattern.h"

class Err;
class Item;
class Scope;

// The label patterns naming the items that may depend on an item. An empty
// list lets nothing see the item; the public visibility is the one pattern
// that matches everything.
class Visibility {
 public:
  // Starts empty.
  Visibility();
  ~Visibility();

  // Replaces the list by the one pattern matching every label.
  void SetPublic();

  // Sets `item`'s visibility from the variable "visibility" of the scope it
  // was defined in (public when there is none). False with `err` set when the
  // variable is no list or holds a bad pattern.
  static bool Set(Item* item, Scope* scope, Err* err);

  // Whether some pattern matches `label`.
  bool CanSeeMe(const Label& label) const {
    return matches_all_ || MatchesSome(label);
  }

  // The list for error messages, one pattern per line, each line starting
  // with `indent` blanks.
  std::string Describe(int indent) const;

  // A list of the patterns' descriptions.
  GenericValue AsValue() const;

  const std::vector<LabelPattern>& patterns() const { return patterns_; }

 private:
  // CanSeeMe() by trying the patterns in turn.
  bool MatchesSome(const Label& label) const;
  // Works out matches_all_ once the list is complete.
  void NoteMatchesAll();

  std::vector<LabelPattern> patterns_;
  // Some pattern matches every label: what most items have, and what every
  // dependent of an item asks about, so it is answered without reading the
  // patterns.
  bool matches_all_ = false;
};

#endif  // MODEL_VISIBILITY_H_
