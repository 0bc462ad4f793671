#ifndef MODEL_SOURCE_FILE_TYPE_SET_H_
#define MODEL_SOURCE_FILE_TYPE_SET_H_

#include <array>
#include <cstddef>

#include "lang/source_file.h"

// Which kinds of source files a target has, so that later steps can ask
// "does it have Rust sources?" without walking the sources again.
class SourceFileTypeSet {
 public:
  SourceFileTypeSet() { flags_.fill(false); }

  // Marks `kind` as present; a kind outside the known range is ignored.
  void Set(SourceFileKind kind) {
    size_t index = static_cast<size_t>(kind);
    if (index >= flags_.size()) return;
    flags_[index] = true;
    empty_ = false;
  }

  // Whether `kind` is present; false for a kind outside the known range.
  bool Get(SourceFileKind kind) const {
    size_t index = static_cast<size_t>(kind);
    return index < flags_.size() && flags_[index];
  }

  // True until some kind is set.
  bool empty() const { return empty_; }

 private:
  bool empty_ = true;
  std::array<bool, kNumSourceFileKinds> flags_;
};

#endif  // MODEL_SOURCE_FILE_TYPE_SET_H_
