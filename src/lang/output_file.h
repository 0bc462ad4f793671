#ifndef LANG_OUTPUT_FILE_H_
#define LANG_OUTPUT_FILE_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

class SourceDir;
class SourceFile;

// A file named relative to the build directory ("obj/base/base.o",
// "../../foo/input.txt"), the form in which paths go into Ninja files. The
// empty value means none.
class OutputFile {
 public:
  OutputFile() = default;
  // Keeps `value` unchanged.
  explicit OutputFile(std::string value) : value_(std::move(value)) {}
  // `file` relative to the build directory `build_dir`; `source_root` is the
  // system path of the source root.
  OutputFile(const SourceDir& build_dir, std::string_view source_root,
             const SourceFile& file);

  const std::string& value() const { return value_; }
  std::string& value() { return value_; }

  // The file as a SourceFile, given the build directory it is relative to.
  SourceFile AsSourceFile(const SourceDir& build_dir) const;

  bool operator==(const OutputFile& other) const {
    return value_ == other.value_;
  }
  bool operator!=(const OutputFile& other) const { return !(*this == other); }
  bool operator<(const OutputFile& other) const {
    return value_ < other.value_;
  }

 private:
  std::string value_;
};

template <>
struct std::hash<OutputFile> {
  size_t operator()(const OutputFile& file) const {
    return std::hash<std::string>()(file.value());
  }
};

#endif  // LANG_OUTPUT_FILE_H_
