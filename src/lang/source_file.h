#ifndef LANG_SOURCE_FILE_H_
#define LANG_SOURCE_FILE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/interned_string.h"
#include "lang/source_dir.h"

// The kind of file an extension denotes. The numbers are fixed: tables are
// indexed by them (kNumSourceFileKinds rows, one for Reserved too).
enum class SourceFileKind : int32_t {
  Unknown = 0,
  Reserved = 1,  // No extension gives it.
  C = 2,
  Cpp = 3,
  Header = 4,
  ObjC = 5,
  ObjCpp = 6,
  Asm = 7,
  Rc = 8,
  Object = 9,
  Def = 10,
  Rust = 11,
  Go = 12,
};

inline constexpr int kNumSourceFileKinds = 13;

// The kind that the extension of `path` (the text after the last '.' of the
// last component, case-sensitive) denotes.
SourceFileKind GetSourceFileKind(std::string_view path);

// A file, source-absolute ("//base/a.cc") or system-absolute
// ("/usr/include/stdio.h"), with the kind its extension denotes. The text is
// interned, so copies and comparisons cost a pointer. The default value is
// the null file.
class SourceFile {
 public:
  SourceFile() = default;
  // The text is normalised (without a source root) and interned.
  explicit SourceFile(const std::string& text);
  explicit SourceFile(std::string&& text);
  // Interns `text` as it is: the caller knows it is already normal, so it
  // equals what the constructors above make of it.
  static SourceFile FromNormalized(std::string_view text);

  // The part of `path` after its last '/'; all of it when it has none.
  static std::string_view FileName(std::string_view path);
  // The directory of `path`, up to and including its last '/'; null for an
  // empty path.
  static SourceDir Directory(std::string_view path);

  // The same for this file.
  std::string_view FileName() const { return FileName(value()); }
  SourceDir Directory() const { return Directory(value()); }

  const std::string& value() const { return value_.str(); }
  InternedString interned_value() const { return value_; }
  SourceFileKind kind() const { return kind_; }

  bool is_null() const { return value().empty(); }
  // Begins with "//".
  bool is_source_absolute() const;
  // Begins with a single '/'.
  bool is_system_absolute() const;

  bool operator==(const SourceFile& other) const {
    return value_ == other.value_;
  }
  bool operator!=(const SourceFile& other) const { return !(*this == other); }
  // Byte-wise by text, a prefix first.
  bool operator<(const SourceFile& other) const {
    return value() < other.value();
  }

 private:
  friend class SourceDir;
  struct AlreadyNormalized {};
  // Takes a text that resolution has already normalised.
  SourceFile(AlreadyNormalized, InternedString value);

  InternedString value_;
  SourceFileKind kind_ = SourceFileKind::Unknown;
};

template <>
struct std::hash<SourceFile> {
  size_t operator()(const SourceFile& file) const {
    return std::hash<std::string>()(file.value());
  }
};

#endif  // LANG_SOURCE_FILE_H_
