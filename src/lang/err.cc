#include "lang/err.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/console_output.h"
#include "lang/input_file.h"
#include "lang/parse_tree.h"
#include "lang/token.h"
#include "lang/value.h"

Err::Err() = default;

Err::Err(const Location& location, std::string message, std::string help_text)
    : has_error_(true),
      location_(location),
      message_(std::move(message)),
      help_text_(std::move(help_text)) {}

Err::Err(const LocationRange& range, std::string message, std::string help_text)
    : has_error_(true),
      location_(range.begin()),
      message_(std::move(message)),
      help_text_(std::move(help_text)) {
  ranges_.push_back(range);
}

Err::Err(const Token& token, std::string message, std::string help_text)
    : has_error_(true),
      location_(token.location()),
      message_(std::move(message)),
      help_text_(std::move(help_text)) {
  ranges_.push_back(token.range());
}

Err::Err(const ParseNode* node, std::string message, std::string help_text)
    : has_error_(true),
      message_(std::move(message)),
      help_text_(std::move(help_text)) {
  if (node) {
    LocationRange range = node->Range();
    location_ = range.begin();
    ranges_.push_back(range);
  }
}

Err::Err(const Value& value, std::string message, std::string help_text)
    : Err(value.origin(), std::move(message), std::move(help_text)) {}

Err::Err(const Err& other) = default;
Err::Err(Err&& other) noexcept = default;
Err& Err::operator=(const Err& other) = default;
Err& Err::operator=(Err&& other) noexcept = default;
Err::~Err() = default;

void Err::AddSubError(const Err& err) { sub_errs_.push_back(err); }

namespace {

// The text of line `line_number` (from 1) of `contents`, without its newline.
// False when the file has no such line.
bool GetSourceLine(std::string_view contents, int line_number,
                   std::string_view* line) {
  if (line_number < 1) return false;
  size_t begin = 0;
  for (int i = 1; i < line_number; ++i) {
    const void* newline =
        memchr(contents.data() + begin, '\n', contents.size() - begin);
    if (!newline) return false;
    begin = static_cast<const char*>(newline) - contents.data() + 1;
  }
  size_t end = contents.find('\n', begin);
  if (end == std::string_view::npos) end = contents.size();
  *line = contents.substr(begin, end - begin);
  return true;
}

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

int ClampToLine(int column_index, int line_size) {
  return std::clamp(column_index, 0, line_size);
}

// A source line longer than this (generated input, say) is shown as a
// window of it around the error's column, so that it neither floods the
// terminal nor pushes the marker thousands of blanks to the right.
constexpr size_t kMaxShownLineLength = 400;
// The columns of such a window, half of them before the error's column.
constexpr size_t kShownWindowLength = 300;
// Marks text of the line left out of the window.
constexpr std::string_view kElision = "...";

// Prints the source line and its marker line.
void PrintSourceLine(const Location& location, const Err::RangeList& ranges,
                     std::string_view line) {
  if (line.size() <= kMaxShownLineLength) {
    PrintDecorated(std::string(line) + "\n", TextDecoration::Dim);
    PrintHighlightLine(location, ranges, line);
    return;
  }
  const size_t column = static_cast<size_t>(
      ClampToLine(location.column_number() - 1, static_cast<int>(line.size())));
  size_t begin = column > kShownWindowLength / 2
                     ? column - kShownWindowLength / 2
                     : 0;
  const size_t end = std::min(line.size(), begin + kShownWindowLength);
  begin = end - std::min(end, kShownWindowLength);

  std::string shown;
  if (begin > 0) shown += kElision;
  shown += line.substr(begin, end - begin);
  if (end < line.size()) shown += kElision;
  PrintDecorated(shown + "\n", TextDecoration::Dim);

  // The marker may stand just after the end of the line, hence end + 1.
  std::string marker = MakeHighlightLine(location, ranges, line);
  marker.pop_back();
  marker = begin < marker.size() ? marker.substr(begin, end + 1 - begin) : "";
  size_t last = marker.find_last_not_of(' ');
  marker.resize(last == std::string::npos ? 0 : last + 1);
  if (begin > 0 && !marker.empty())
    marker.insert(0, std::string(kElision.size(), ' '));
  PrintDecorated(marker + "\n", TextDecoration::BlueBold);
}

}  // namespace

void Err::Print(bool is_sub_err, bool is_fatal) const {
  if (!is_sub_err)
    PrintDecorated(is_fatal ? "ERROR " : "WARNING ", TextDecoration::RedBold);

  std::string heading;
  std::string loc = location_.ToDisplayString(true);
  if (!loc.empty()) {
    heading += is_sub_err ? "See " : "at ";
    heading += loc;
    heading += ": ";
  }
  heading += message_;
  heading += "\n";
  PrintDecorated(heading, TextDecoration::Plain);

  // A line past the end of the file (only possible for a location not made
  // from the file's own tokens) has nothing to show.
  std::string_view line;
  if (location_.file() &&
      GetSourceLine(location_.file()->contents(), location_.line_number(),
                    &line) &&
      !IsBlankLine(line)) {
    PrintSourceLine(location_, ranges_, line);
  }

  if (!help_text_.empty())
    PrintDecorated(help_text_ + "\n", TextDecoration::Plain);

  for (const Err& sub_err : sub_errs_) sub_err.Print(true, is_fatal);
}

std::string MakeHighlightLine(const Location& location,
                              const Err::RangeList& ranges,
                              std::string_view line) {
  const int size = static_cast<int>(line.size());
  const int line_number = location.line_number();
  std::string highlight(line.size(), ' ');
  for (const LocationRange& range : ranges) {
    // Ranges may come from operands of another file (an import); their
    // columns mean nothing on this line.
    if (range.begin().file() != location.file() ||
        range.end().file() != location.file())
      continue;
    if (range.begin().line_number() != line_number &&
        range.end().line_number() != line_number)
      continue;
    int begin_char = range.begin().line_number() < line_number
                         ? 0
                         : range.begin().column_number() - 1;
    int end_char = range.end().line_number() > line_number
                       ? size
                       : range.end().column_number() - 1;
    begin_char = ClampToLine(begin_char, size);
    end_char = ClampToLine(end_char, size);
    for (int i = begin_char; i < end_char; ++i) highlight[i] = '-';
  }

  // The caret may stand just after the end of the line.
  highlight.push_back(' ');
  highlight[ClampToLine(location.column_number() - 1, size)] = '^';

  size_t last = highlight.find_last_not_of(' ');
  highlight.resize(last == std::string::npos ? 0 : last + 1);
  highlight += "\n";
  return highlight;
}

void PrintHighlightLine(const Location& location, const Err::RangeList& ranges,
                        std::string_view line) {
  PrintDecorated(MakeHighlightLine(location, ranges, line),
                 TextDecoration::BlueBold);
}

void PrintError(std::string message, std::string help_text) {
  Err(Location(), std::move(message), std::move(help_text)).Print(false, true);
}
