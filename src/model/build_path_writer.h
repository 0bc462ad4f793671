#ifndef MODEL_BUILD_PATH_WRITER_H_
#define MODEL_BUILD_PATH_WRITER_H_

#include <iosfwd>
#include <string>
#include <string_view>

#include "lang/source_dir.h"
#include "model/escape.h"

// Writes source files, source directories and output files relative to one
// directory (as a rule the build directory, where Ninja runs), escaped for
// their destination. A small value owned by whoever writes; it holds no
// stream.
class BuildPathWriter {
 public:
  // `source_root` is the system path of the source tree, used to find the
  // way back from `current_dir` to the root.
  BuildPathWriter(const SourceDir& current_dir, std::string_view source_root,
                  EscapingMode mode);

  const SourceDir& current_dir() const { return current_dir_; }
  // Leads from current_dir() back to the source root; ends in a separator.
  const std::string& inverse_current_dir() const {
    return inverse_current_dir_;
  }
  const EscapeOptions& options() const { return options_; }
  void set_options(const EscapeOptions& options) { options_ = options; }

  // Writes a source-absolute or system-absolute path (the text of a
  // SourceFile or SourceDir) relative to current_dir(), escaped.
  void WritePath(std::ostream& out, std::string_view path) const;

  // Writes a directory relative to current_dir() without its trailing slash.
  void WriteDir(std::ostream& out, const SourceDir& dir) const;
  // Appends what WriteDir() writes to `out`, for callers that look at the
  // text before it goes out.
  void AppendDir(std::string* out, const SourceDir& dir) const;

  // Writes the text escaped, not rebased (for an OutputFile, which is
  // already relative to the build directory, or any other text).
  void WriteEscaped(std::ostream& out, std::string_view text) const;

 private:
  // The algorithms, for a stream and for a string as destination (see the
  // sinks in the .cc).
  template <typename Sink>
  void PathTo(Sink& sink, std::string_view path) const;
  template <typename Sink>
  void DirTo(Sink& sink, const SourceDir& dir) const;
  // Escapes `a` followed by `b` as one text, so that Windows quoting, when
  // needed, covers both.
  template <typename Sink>
  void EscapedJoinedTo(Sink& sink, std::string_view a,
                       std::string_view b) const;

  SourceDir current_dir_;
  std::string inverse_current_dir_;
  EscapeOptions options_;
};

#endif  // MODEL_BUILD_PATH_WRITER_H_
