#ifndef LANG_PATTERN_H_
#define LANG_PATTERN_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class Err;
class Value;

// A file-name pattern: '*' matches any run of characters and "\b" a path
// boundary (a '/', or the start or end of the text); a backslash before any
// other character makes it literal.
class WildcardPattern {
 public:
  // One piece of a pattern.
  struct Subrange {
    enum Kind : int32_t {
      LITERAL = 0,
      ANYTHING = 1,       // '*'
      PATH_BOUNDARY = 2,  // "\b"
    };

    Subrange() = default;
    explicit Subrange(Kind k, std::string_view l = std::string_view())
        : kind(k), literal(l) {}

    Kind kind = LITERAL;
    std::string literal;  // LITERAL only.
  };

  WildcardPattern();
  // Parses `text` into subranges.
  explicit WildcardPattern(std::string_view text);

  // Whether the whole of `text` matches.
  bool Matches(std::string_view text) const;

  // The recursive matcher: whether `text` from `offset` matches the
  // subranges from `subrange_index` on; `allow_implicit_boundary` says a
  // boundary may hold at the start or end of the text here.
  bool MatchFrom(std::string_view text, size_t offset, size_t subrange_index,
                 bool allow_implicit_boundary) const;

  const std::vector<Subrange>& subranges() const { return subranges_; }
  // "*" followed by a literal, matched by a suffix test.
  bool is_suffix() const { return is_suffix_; }

 private:
  std::vector<Subrange> subranges_;
  bool is_suffix_ = false;
};

// The patterns of a build-language list of strings, in list order.
class WildcardPatternList {
 public:
  // Replaces the patterns with those parsed from the list `value`. On a bad
  // value sets `err` and keeps the patterns parsed before it.
  void FillFromValue(const Value& value, Err* err);

  // True when `value` is a string that at least one pattern matches.
  bool AnyMatches(const Value& value) const;

  bool is_empty() const { return patterns_.empty(); }
  const std::vector<WildcardPattern>& patterns() const { return patterns_; }

 private:
  std::vector<WildcardPattern> patterns_;
};

#endif  // LANG_PATTERN_H_
