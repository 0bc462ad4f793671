#include "model/build_path_writer.h"

#include <cstring>
#include <ostream>

#include "lang/filesystem_utils.h"

namespace {

// Text going to a stream.
struct StreamSink {
  std::ostream& out;

  void Literal(std::string_view text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  void Escaped(std::string_view text, const EscapeOptions& options) {
    EscapeStringToStream(out, text, options);
  }
};

// Text appended to a string, escaped in place: no stream to set up, which
// costs more than the escaping of a short path.
struct StringSink {
  std::string& out;

  void Literal(std::string_view text) { out.append(text); }
  void Escaped(std::string_view text, const EscapeOptions& options) {
    AppendEscaped(&out, text, options);
  }
};

}  // namespace

BuildPathWriter::BuildPathWriter(const SourceDir& current_dir,
                                 std::string_view source_root,
                                 EscapingMode mode)
    : current_dir_(current_dir),
      inverse_current_dir_(RebasePathString("//", current_dir, source_root)),
      options_(EscapeOptionsFor(mode)) {
  if (inverse_current_dir_.empty() || (inverse_current_dir_.back() != '/' &&
                                       inverse_current_dir_.back() != '\\')) {
    inverse_current_dir_.push_back('/');
  }
}

void BuildPathWriter::WritePath(std::ostream& out,
                                std::string_view path) const {
  StreamSink sink{out};
  PathTo(sink, path);
}

void BuildPathWriter::WriteDir(std::ostream& out, const SourceDir& dir) const {
  StreamSink sink{out};
  DirTo(sink, dir);
}

void BuildPathWriter::AppendDir(std::string* out, const SourceDir& dir) const {
  StringSink sink{*out};
  DirTo(sink, dir);
}

void BuildPathWriter::WriteEscaped(std::ostream& out,
                                   std::string_view text) const {
  EscapeStringToStream(out, text, options_);
}

template <typename Sink>
void BuildPathWriter::PathTo(Sink& sink, std::string_view path) const {
  const std::string& dir = current_dir_.value();
  if (!dir.empty() && path.starts_with(dir)) {
    sink.Escaped(path.substr(dir.size()), options_);
    return;
  }
  if (path.starts_with("//")) {
    // The way back to the source root is escaped like the rest: a source
    // root outside the build tree may hold blanks, '$' or ':'.
    EscapedJoinedTo(sink, inverse_current_dir_, path.substr(2));
    return;
  }
  sink.Escaped(path, options_);
}

template <typename Sink>
void BuildPathWriter::DirTo(Sink& sink, const SourceDir& dir) const {
  const std::string& text = dir.value();
  if (text == "/") {
    sink.Literal("/.");
  } else if (text == "//") {
    std::string_view inverse(inverse_current_dir_);
    inverse.remove_suffix(1);
    if (inverse.empty()) {
      sink.Literal(".");
    } else {
      sink.Escaped(inverse, options_);
    }
  } else if (dir == current_dir_) {
    sink.Literal(".");
  } else if (!text.empty()) {
    PathTo(sink, std::string_view(text).substr(0, text.size() - 1));
  }
}

template <typename Sink>
void BuildPathWriter::EscapedJoinedTo(Sink& sink, std::string_view a,
                                      std::string_view b) const {
  // Only quoting looks at the text as a whole; every other mode escapes byte
  // by byte, so the two halves can go separately.
  if (options_.mode != EscapingMode::NinjaCommand) {
    sink.Escaped(a, options_);
    sink.Escaped(b, options_);
    return;
  }
  size_t size = a.size() + b.size();
  if (size <= kEscapeStackBufferSize) {
    char joined[kEscapeStackBufferSize];
    std::memcpy(joined, a.data(), a.size());
    std::memcpy(joined + a.size(), b.data(), b.size());
    sink.Escaped(std::string_view(joined, size), options_);
  } else {
    std::string joined;
    joined.reserve(size);
    joined.append(a).append(b);
    sink.Escaped(joined, options_);
  }
}
