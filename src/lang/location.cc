/*
 * Compares, orders and prints places in input files, and joins two ranges. The less-than operator
 * looks at line and column alone; Union() picks its ends with it, and IsBeforeInFileOrder() falls
 * back on it once the files agree. The file is read through a plain pointer, which must still be
 * valid.
 */
#include "lang/location.h"

#include "lang/input_file.h"

bool Location::IsNull() const {
  return !file_ && line_number_ == -1 && column_number_ == -1;
}

std::string Location::ToDisplayString(bool include_column) const {
  if (!file_) return std::string();
  std::string result =
      file_->friendly_name().empty() ? file_->name() : file_->friendly_name();
  result += ':';
  result += std::to_string(line_number_);
  if (include_column) {
    result += ':';
    result += std::to_string(column_number_);
  }
  return result;
}

bool Location::operator==(const Location& other) const {
  return file_ == other.file_ && line_number_ == other.line_number_ &&
         column_number_ == other.column_number_ && byte_ == other.byte_;
}

bool Location::operator<(const Location& other) const {
  if (line_number_ != other.line_number_)
    return line_number_ < other.line_number_;
  return column_number_ < other.column_number_;
}

LocationRange LocationRange::Union(const LocationRange& other) const {
  // Ties go to the other range's begin and to this range's end.
  const Location& begin = begin_ < other.begin_ ? begin_ : other.begin_;
  const Location& end = end_ < other.end_ ? other.end_ : end_;
  return LocationRange(begin, end);
}

bool IsBeforeInFileOrder(const Location& a, const Location& b) {
  // Without a file comes first; when both lack one, neither is before the other, as a strict order
  // requires.
  if (!a.file() || !b.file()) return !a.file() && b.file();
  // Two InputFile objects with the same name count as one file here.
  if (a.file() != b.file() && a.file()->name() != b.file()->name())
    return a.file()->name() < b.file()->name();
  return a < b;
}
