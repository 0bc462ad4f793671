/*
 * Walks a text line by line from a saved offset, handing back one include directive per call.
 * GetNextInclude cuts out a line and offers it to ParseInclude; a line that is no include goes to
 * IsCodeLine, which decides whether it uses up the budget of code lines. Offset, line number and
 * budget persist between calls, so a finished scan stays finished.
 */
#include "commands/include_scanner.h"

namespace {

constexpr int kMaxCodeLinesWithoutInclude = 10;

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

bool IsWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

size_t SkipBlanks(std::string_view line, size_t i) {
  while (i < line.size() && IsBlankOrTab(line[i])) ++i;
  return i;
}

// Comments, directives and blank lines do not count towards the end of the
// scan. Only the very first characters are looked at, as the format of
// typical file headers allows.
bool IsCodeLine(std::string_view line) {
  if (line.empty()) return false;
  if (line.starts_with("//") || line.starts_with("/*") ||
      line.starts_with(" *"))
    return false;
  if (line[0] == '#') return false;
  for (char c : line) {
    if (!IsWhitespace(c)) return true;
  }
  return false;
}

}  // namespace

IncludeScanner::IncludeScanner(std::string_view contents)
    : contents_(contents) {}

bool IncludeScanner::ParseInclude(std::string_view line,
                                  FoundInclude* include) const {
  size_t i = SkipBlanks(line, 0);
  if (i >= line.size() || line[i] != '#') return false;
  i = SkipBlanks(line, i + 1);
  std::string_view rest = line.substr(i);
  // A prefix match is enough: in "#include_next <y.h>" the "_" after the prefix is no opening
  // delimiter, so the line is rejected below.
  if (rest.starts_with("include"))
    i += 7;
  else if (rest.starts_with("import"))
    i += 6;
  else
    return false;
  i = SkipBlanks(line, i);
  if (i >= line.size()) return false;
  char close;
  if (line[i] == '<')
    close = '>';
  else if (line[i] == '"')
    close = '"';
  else
    return false;
  size_t begin = i + 1;
  size_t end = line.find(close, begin);
  if (end == std::string_view::npos) return false;

  include->path = line.substr(begin, end - begin);
  include->line = line_number_;
  // In #include "a.h" the path starts at index 10 and the closing quote is at 13, giving columns
  // 11 and 14.
  include->begin_column = static_cast<int>(begin) + 1;
  include->end_column = static_cast<int>(end) + 1;
  include->is_system = close == '>';
  return true;
}

bool IncludeScanner::GetNextInclude(FoundInclude* include) {
  while (code_lines_since_include_ <= kMaxCodeLinesWithoutInclude &&
         offset_ < contents_.size()) {
    size_t end = contents_.find('\n', offset_);
    if (end == std::string_view::npos) end = contents_.size();
    std::string_view line = contents_.substr(offset_, end - offset_);
    // Without a final newline this lands one past the size; the loop condition stops before substr
    // could throw.
    offset_ = end + 1;
    ++line_number_;

    if (line.find("noqbcheck") != std::string_view::npos) continue;
    if (ParseInclude(line, include)) {
      code_lines_since_include_ = 0;
      return true;
    }
    if (IsCodeLine(line)) ++code_lines_since_include_;
  }
  return false;
}
