#ifndef BASE_INTERNED_STRING_H_
#define BASE_INTERNED_STRING_H_

#include <string>
#include <string_view>

// The one empty interned string of the process; a default InternedString
// points at it and interning the empty text returns it.
const std::string& EmptyInternedString();

// A pointer to the one shared, immutable copy of a text. Equal texts give
// equal pointers, so comparing and copying cost a pointer. Shared copies
// are never freed or moved.
class InternedString {
 public:
  InternedString() : str_(&EmptyInternedString()) {}
  // Interns `text` (see InternString).
  explicit InternedString(std::string_view text);

  // The shared string; its bytes are exactly those interned, NULs included.
  const std::string& str() const { return *str_; }

  friend bool operator==(InternedString a, InternedString b) {
    return a.str_ == b.str_;
  }

 private:
  friend InternedString InternString(std::string_view text);
  explicit InternedString(const std::string* str) : str_(str) {}

  const std::string* str_;
};

// Returns the shared copy of `text`. Thread-safe; a thread that interned the
// text before gets it from its own cache without locking or allocating.
InternedString InternString(std::string_view text);

#endif  // BASE_INTERNED_STRING_H_
