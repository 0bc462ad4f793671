#ifndef LANG_LOCATION_H_
#define LANG_LOCATION_H_

#include <string>

class InputFile;

// A place in an input file. Lines and columns count from 1 (columns in
// bytes), the byte offset from 0. The unset location has no file, line and
// column -1 and byte 0.
class Location {
 public:
  Location() = default;
  Location(const InputFile* file, int line_number, int column_number, int byte)
      : file_(file),
        line_number_(line_number),
        column_number_(column_number),
        byte_(byte) {}

  const InputFile* file() const { return file_; }
  int line_number() const { return line_number_; }
  int column_number() const { return column_number_; }
  int byte() const { return byte_; }

  // True for the unset location (no file, line and column -1).
  bool IsNull() const;

  // "<name>:<line>" or "<name>:<line>:<column>", where name is the file's
  // display name when it has one; empty when there is no file.
  std::string ToDisplayString(bool include_column) const;

  // Same file, line, column and byte.
  bool operator==(const Location& other) const;
  bool operator!=(const Location& other) const { return !(*this == other); }

  // Orders by line, then column; the file and byte are not compared.
  bool operator<(const Location& other) const;

 private:
  const InputFile* file_ = nullptr;
  int line_number_ = -1;
  int column_number_ = -1;
  int byte_ = 0;
};

// A stretch of an input file; end is the place just after the last byte.
class LocationRange {
 public:
  LocationRange() = default;
  LocationRange(const Location& begin, const Location& end)
      : begin_(begin), end_(end) {}

  const Location& begin() const { return begin_; }
  const Location& end() const { return end_; }

  // True when both ends are unset.
  bool is_null() const { return begin_.IsNull() && end_.IsNull(); }

  // From the earlier begin to the later end. On equal begins the other
  // range's begin is taken, on equal ends this range's end.
  LocationRange Union(const LocationRange& other) const;

 private:
  Location begin_;
  Location end_;
};

// Orders by file name, then line, then column, the unset location first:
// an order that does not depend on when or where the files were loaded.
bool IsBeforeInFileOrder(const Location& a, const Location& b);

#endif  // LANG_LOCATION_H_
