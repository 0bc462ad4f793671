#ifndef MODEL_LABEL_H_
#define MODEL_LABEL_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/interned_string.h"
#include "lang/source_dir.h"

class Err;
class Value;

// The identity of an item of the build graph: the directory of the build file
// that defines it, its name, and the label (directory and name) of the
// toolchain it belongs to. All parts are interned and the hash is computed
// once, so copying, equality and hashing never touch the texts.
class Label {
 public:
  // The null label.
  Label();
  // A label without toolchain.
  Label(const SourceDir& dir, std::string_view name);
  Label(const SourceDir& dir, std::string_view name,
        const SourceDir& toolchain_dir, std::string_view toolchain_name);

  // The label that the string `input` names, relative to `current_dir`; the
  // parts the string leaves out come from the directory and from
  // `current_toolchain`. The null label with `err` set on failure.
  static Label Resolve(const SourceDir& current_dir,
                       std::string_view source_root,
                       const Label& current_toolchain, const Value& input,
                       Err* err);

  // A label is null when its directory is.
  bool is_null() const { return dir_.is_null(); }

  const SourceDir& dir() const { return dir_; }
  const std::string& name() const { return name_.str(); }
  const SourceDir& toolchain_dir() const { return toolchain_dir_; }
  const std::string& toolchain_name() const { return toolchain_name_.str(); }

  // The toolchain as a label of its own, without toolchain.
  Label GetToolchainLabel() const;

  // "//dir:name", followed by "(//tc:name)" when `include_toolchain` is set;
  // empty for the null label.
  std::string GetUserVisibleName(bool include_toolchain) const;
  // Appends GetUserVisibleName(include_toolchain) to `out`.
  void AppendUserVisibleName(bool include_toolchain, std::string* out) const;

  // Combination of the hashes of the four texts.
  uint64_t hash() const { return hash_; }

  bool operator==(const Label& other) const {
    return hash_ == other.hash_ && dir_ == other.dir_ && name_ == other.name_ &&
           toolchain_dir_ == other.toolchain_dir_ &&
           toolchain_name_ == other.toolchain_name_;
  }
  bool operator!=(const Label& other) const { return !(*this == other); }
  // Lexicographic over (dir, name, toolchain dir, toolchain name), each by
  // its text, byte-wise.
  bool operator<(const Label& other) const;

 private:
  // With the toolchain name interned already.
  Label(const SourceDir& dir, std::string_view name,
        const SourceDir& toolchain_dir, InternedString toolchain_name);

  SourceDir dir_;
  InternedString name_;
  SourceDir toolchain_dir_;
  InternedString toolchain_name_;
  uint64_t hash_;
};

template <>
struct std::hash<Label> {
  size_t operator()(const Label& label) const {
    return static_cast<size_t>(label.hash());
  }
};

#endif  // MODEL_LABEL_H_
