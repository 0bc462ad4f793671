#ifndef LANG_ERR_H_
#define LANG_ERR_H_

#include <string>
#include <string_view>
#include <vector>

#include "lang/location.h"

class ParseNode;
class Token;
class Value;

// An error in the user's input: where it is, what to underline, a one-line
// message, an optional help text and related errors at other places. A
// default-constructed Err holds no error; every other constructor makes one.
class Err {
 public:
  using RangeList = std::vector<LocationRange>;

  // No error.
  Err();

  // At `location` (which may be unset), with nothing underlined.
  Err(const Location& location, std::string message,
      std::string help_text = std::string());

  // At the range's begin, underlining the range.
  Err(const LocationRange& range, std::string message,
      std::string help_text = std::string());

  // At the token, underlining its text.
  Err(const Token& token, std::string message,
      std::string help_text = std::string());

  // Over the node's whole range; without a location for a null node.
  Err(const ParseNode* node, std::string message,
      std::string help_text = std::string());

  // Over the value's origin node; without a location when it has none.
  Err(const Value& value, std::string message,
      std::string help_text = std::string());

  Err(const Err& other);
  Err(Err&& other) noexcept;
  Err& operator=(const Err& other);
  Err& operator=(Err&& other) noexcept;
  ~Err();

  bool has_error() const { return has_error_; }
  const Location& location() const { return location_; }
  const RangeList& ranges() const { return ranges_; }
  const std::string& message() const { return message_; }
  const std::string& help_text() const { return help_text_; }
  const std::vector<Err>& sub_errs() const { return sub_errs_; }

  // Underlines one more range.
  void AppendRange(const LocationRange& range) { ranges_.push_back(range); }

  // Appends a copy of `err`, printed after this error.
  void AddSubError(const Err& err);

  // Prints to standard output: the header ("ERROR " when fatal, "WARNING "
  // otherwise; none for a sub-error), the location and message, the source
  // line with its marker line, the help text, then every sub-error.
  void Print(bool is_sub_err = false, bool is_fatal = true) const;

 private:
  bool has_error_ = false;
  Location location_;
  RangeList ranges_;
  std::string message_;
  std::string help_text_;
  std::vector<Err> sub_errs_;
};

// Prints a fatal error that belongs to no place in a file, such as a bad
// command line.
void PrintError(std::string message, std::string help_text = std::string());

// Builds the marker line printed under `line`, the source line of
// `location`: '-' under each part of `ranges` that lies on that line and '^'
// at the location's column, without trailing blanks, ending in "\n". Ranges in
// another file than the location's are left out, and columns outside the line
// are clamped to it.
std::string MakeHighlightLine(const Location& location,
                              const Err::RangeList& ranges,
                              std::string_view line);

// Prints MakeHighlightLine() in the marker decoration.
void PrintHighlightLine(const Location& location, const Err::RangeList& ranges,
                        std::string_view line);

#endif  // LANG_ERR_H_
