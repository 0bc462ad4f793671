#ifndef COMMANDS_INCLUDE_SCANNER_H_
#define COMMANDS_INCLUDE_SCANNER_H_

#include <string_view>

// One #include or #import directive found at the top of a file.
struct FoundInclude {
  // The path between the quotes or angle brackets; a view into the text.
  std::string_view path;
  // 1-based line, the column of the path's first character and the column
  // just after its last one.
  int line = 0;
  int begin_column = 0;
  int end_column = 0;
  // Written with angle brackets.
  bool is_system = false;
};

// Finds the include directives of a C-family file without running a
// preprocessor. Only the top of the file is read: the scan ends after more
// than ten code lines without an include. Lines holding "noqbcheck" are
// skipped. The text must outlive the scanner and what it finds.
class IncludeScanner {
 public:
  explicit IncludeScanner(std::string_view contents);

  // The next include; false when there are no more to report.
  bool GetNextInclude(FoundInclude* include);

 private:
  // Whether `line` is an include directive; fills `include` when it is.
  bool ParseInclude(std::string_view line, FoundInclude* include) const;

  std::string_view contents_;
  size_t offset_ = 0;
  int line_number_ = 0;
  int code_lines_since_include_ = 0;
};

#endif  // COMMANDS_INCLUDE_SCANNER_H_
