#include "model/build_path_writer.h"

#include <cstring>
#include <ostream>

#include "lang/filesystem_utils.h"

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
  const std::string& dir = current_dir_.value();
  if (!dir.empty() && path.starts_with(dir)) {
    WriteEscaped(out, path.substr(dir.size()));
    return;
  }
  if (path.starts_with("//")) {
    // The way back to the source root is escaped like the rest: a source
    // root outside the build tree may hold blanks, '$' or ':'.
    WriteEscapedJoined(out, inverse_current_dir_, path.substr(2));
    return;
  }
  WriteEscaped(out, path);
}

void BuildPathWriter::WriteDir(std::ostream& out, const SourceDir& dir) const {
  const std::string& text = dir.value();
  if (text == "/") {
    out << "/.";
  } else if (text == "//") {
    std::string_view inverse(inverse_current_dir_);
    inverse.remove_suffix(1);
    if (inverse.empty()) {
      out << ".";
    } else {
      WriteEscaped(out, inverse);
    }
  } else if (dir == current_dir_) {
    out << ".";
  } else if (!text.empty()) {
    WritePath(out, std::string_view(text).substr(0, text.size() - 1));
  }
}

void BuildPathWriter::WriteEscaped(std::ostream& out,
                                   std::string_view text) const {
  EscapeStringToStream(out, text, options_);
}

void BuildPathWriter::WriteEscapedJoined(std::ostream& out, std::string_view a,
                                         std::string_view b) const {
  // Only quoting looks at the text as a whole; every other mode escapes byte
  // by byte, so the two halves can go separately.
  if (options_.mode != EscapingMode::NinjaCommand) {
    WriteEscaped(out, a);
    WriteEscaped(out, b);
    return;
  }
  size_t size = a.size() + b.size();
  if (size <= kEscapeStackBufferSize) {
    char joined[kEscapeStackBufferSize];
    std::memcpy(joined, a.data(), a.size());
    std::memcpy(joined + a.size(), b.data(), b.size());
    WriteEscaped(out, std::string_view(joined, size));
  } else {
    std::string joined;
    joined.reserve(size);
    joined.append(a).append(b);
    WriteEscaped(out, joined);
  }
}
