#ifndef MODEL_LIB_FILE_H_
#define MODEL_LIB_FILE_H_

#include <string>
#include <string_view>

#include "lang/source_file.h"

// One entry of a "libs" list: a library the linker finds by name ("z",
// "pthread") or a library file given by path. Exactly one of the two is set;
// only a path contains a '/', so a name and a file never share a text.
class LibFile {
 public:
  // The null entry: no name and no file.
  LibFile() = default;
  // A library the linker looks up by name.
  explicit LibFile(std::string_view name);
  // A library given as a file.
  explicit LibFile(const SourceFile& source_file);

  bool is_source_file() const { return !source_file_.is_null(); }

  // The name, or the file's path for a file entry.
  const std::string& value() const;

  // Empty for a file entry.
  const std::string& name() const { return name_; }
  // Null for a name entry.
  const SourceFile& source_file() const { return source_file_; }

  // Entries are compared by their text, byte by byte, a prefix first.
  bool operator==(const LibFile& other) const {
    return value() == other.value();
  }
  bool operator!=(const LibFile& other) const { return !(*this == other); }
  bool operator<(const LibFile& other) const { return value() < other.value(); }

 private:
  std::string name_;
  SourceFile source_file_;
};

template <>
struct std::hash<LibFile> {
  size_t operator()(const LibFile& lib) const {
    return std::hash<std::string>()(lib.value());
  }
};

#endif  // MODEL_LIB_FILE_H_
