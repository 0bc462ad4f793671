/*
 * Pairs an interned path with the kind its extension gives, and splits paths into name and
 * directory. The string constructors normalise their text before interning it, while
 * FromNormalized and SourceDir's resolving code skip that step. Equality compares interned text,
 * so a path that skips it must already be normal to equal the same file built from a string.
 */
#include "lang/source_file.h"

#include <utility>

#include "lang/filesystem_utils.h"

SourceFileKind GetSourceFileKind(std::string_view path) {
  // Searching for the dot and both separators at once finds whichever comes last. In "//a.b/c"
  // that is a slash, so the dot in the directory name isn't taken for an extension. A path such as
  // "x." has an empty extension, which matches no row below.
  size_t pos = path.find_last_of("./\\");
  if (pos == std::string_view::npos || path[pos] != '.')
    return SourceFileKind::Unknown;
  std::string_view ext = path.substr(pos + 1);

  struct Entry {
    std::string_view extension;
    SourceFileKind kind;
  };
  static constexpr Entry kKinds[] = {
      {"c", SourceFileKind::C},        {"cc", SourceFileKind::Cpp},
      {"cpp", SourceFileKind::Cpp},    {"cxx", SourceFileKind::Cpp},
      {"h", SourceFileKind::Header},   {"hh", SourceFileKind::Header},
      {"hpp", SourceFileKind::Header}, {"hxx", SourceFileKind::Header},
      {"inc", SourceFileKind::Header}, {"ipp", SourceFileKind::Header},
      {"inl", SourceFileKind::Header}, {"m", SourceFileKind::ObjC},
      {"mm", SourceFileKind::ObjCpp},  {"s", SourceFileKind::Asm},
      {"S", SourceFileKind::Asm},      {"asm", SourceFileKind::Asm},
      {"rc", SourceFileKind::Rc},      {"o", SourceFileKind::Object},
      {"obj", SourceFileKind::Object}, {"def", SourceFileKind::Def},
      {"rs", SourceFileKind::Rust},    {"go", SourceFileKind::Go},
  };
  for (const Entry& entry : kKinds) {
    if (entry.extension == ext) return entry.kind;
  }
  return SourceFileKind::Unknown;
}

SourceFile::SourceFile(const std::string& text)
    : SourceFile(std::string(text)) {}

SourceFile::SourceFile(std::string&& text) {
  std::string normalized = std::move(text);
  NormalizePathInPlace(&normalized);
  value_ = InternString(normalized);
  kind_ = GetSourceFileKind(normalized);
}

// static
SourceFile SourceFile::FromNormalized(std::string_view text) {
  return SourceFile(AlreadyNormalized(), InternString(text));
}

SourceFile::SourceFile(AlreadyNormalized, InternedString value)
    : value_(value), kind_(GetSourceFileKind(value.str())) {}

// static
std::string_view SourceFile::FileName(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// static
SourceDir SourceFile::Directory(std::string_view path) {
  if (path.empty()) return SourceDir();
  size_t slash = path.rfind('/');
  // slash + 1 keeps the slash, so "//a/b.cc" gives "//a/". With no slash the empty text is passed
  // on, and the SourceDir constructor makes "/" of it.
  return SourceDir(
      path.substr(0, slash == std::string_view::npos ? 0 : slash + 1));
}

bool SourceFile::is_source_absolute() const {
  const std::string& v = value();
  return v.size() >= 2 && v[0] == '/' && v[1] == '/';
}

bool SourceFile::is_system_absolute() const {
  const std::string& v = value();
  return !v.empty() && v[0] == '/' && (v.size() == 1 || v[1] != '/');
}
