/*
 * Parses label patterns, matches labels against them and prints them back. GetPattern takes one of
 * two routes: text without a '*' is handed whole to Label::Resolve, while text with one is taken
 * apart here, toolchain first, then directory, then name. The resulting type decides which fields
 * Matches and Describe look at, so a new type needs a case in both. Failures return the default
 * pattern, which has type Match like a parsed label, so callers have to check `err`.
 */
#include "model/label_pattern.h"

#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/value.h"

LabelPattern::LabelPattern() = default;

LabelPattern::LabelPattern(LabelPatternType type, const SourceDir& dir,
                           std::string_view name, const Label& toolchain_label)
    : toolchain_(toolchain_label), type_(type), dir_(dir), name_(name) {}

// static
LabelPattern LabelPattern::GetPattern(const SourceDir& current_dir,
                                      std::string_view source_root,
                                      const Value& value, Err* err) {
  if (!value.CheckType(ValueType::kString, err)) return LabelPattern();
  std::string_view str = value.string_value();
  if (str.empty()) {
    *err = Err(value, "Label pattern must not be empty.");
    return LabelPattern();
  }

  // Without a wildcard the pattern is one label. A null current toolchain
  // keeps a label without "(...)" free of any toolchain.
  if (str.find('*') == std::string_view::npos) {
    // Resolve also handles a "(...)" part here. With current directory "//base/", "x" becomes
    // directory "//base/x/" and name "x".
    Label label = Label::Resolve(current_dir, source_root, Label(), value, err);
    if (err->has_error()) return LabelPattern();
    return LabelPattern(LabelPatternType::Match, label.dir(), label.name(),
                        label.GetToolchainLabel());
  }

  Label toolchain_label;
  size_t open_paren = str.find('(');
  if (open_paren != std::string_view::npos) {
    size_t close_paren = str.find(')', open_paren);
    if (close_paren == std::string_view::npos) {
      *err = Err(value, "No close paren when looking for toolchain name.");
      return LabelPattern();
    }
    std::string toolchain_text(
        str.substr(open_paren + 1, close_paren - open_paren - 1));
    // A '*' anywhere in the text leads to this branch, so "//a:b(//t*)" is rejected here as well.
    if (toolchain_text.find('*') != std::string::npos) {
      *err = Err(value, "Can't have a wildcard in the toolchain.");
      return LabelPattern();
    }
    // The inner text takes over the origin of the whole pattern, so an error in the toolchain is
    // reported at the pattern string.
    Value toolchain_value(value.origin(), std::move(toolchain_text));
    toolchain_label =
        Label::Resolve(current_dir, source_root, Label(), toolchain_value, err);
    if (err->has_error()) return LabelPattern();
    // Whatever follows the toolchain is ignored.
    str = str.substr(0, open_paren);
  }

  std::string_view path = str;
  std::string_view name;
  bool has_name = false;
  size_t colon = str.find(':');
  if (colon != std::string_view::npos) {
    has_name = true;
    path = str.substr(0, colon);
    name = str.substr(colon + 1);
  }

  LabelPatternType type = LabelPatternType::Directory;
  SourceDir dir;
  if (path.empty()) {
    dir = current_dir;
  } else {
    if (path.back() == '*') {
      path.remove_suffix(1);
      type = LabelPatternType::RecursiveDirectory;
      if (!path.empty() && path.back() != '/') {
        *err = Err(value, "'*' must match full directories in a label pattern.",
                   "You did \"foo*\" but this thing doesn't do general "
                   "pattern\nmatching. Instead, you have to add a slash: "
                   "\"foo/*\" to match\nall targets in a directory "
                   "hierarchy.");
        return LabelPattern();
      }
    }
    // A lone '*' leaves the directory null, which matches every directory.
    if (!path.empty()) {
      if (path.find('*') != std::string_view::npos) {
        *err = Err(value, "Label patterns only support wildcard suffixes.",
                   "The pattern contained a '*' that wasn't at the end.");
        return LabelPattern();
      }
      std::string resolved;
      SourceDir::ResolvePathString(&resolved, current_dir.value(), value, path,
                                   err, source_root);
      if (err->has_error()) return LabelPattern();
      dir = SourceDir(resolved);
    }
  }

  if (has_name && name != "*") {
    *err = Err(value, "Invalid label pattern.",
               "You seem to be using the wildcard more generally that is "
               "supported.\nDid you mean \"foo:*\" to match everything in "
               "the file, or\n\"./*\" to recursively match everything in the "
               "currend subtree.");
    return LabelPattern();
  }

  return LabelPattern(type, dir, std::string_view(), toolchain_label);
}

bool LabelPattern::Matches(const Label& label) const {
  // A null toolchain sets no limit. Otherwise directory and name must both agree, so a label
  // without toolchain fails a limited pattern.
  if (!toolchain_.is_null()) {
    if (label.toolchain_dir() != toolchain_.dir() ||
        label.toolchain_name() != toolchain_.name())
      return false;
  }

  switch (type_) {
    case LabelPatternType::RecursiveDirectory:
      // This is a plain text prefix test that relies on the slash ending a directory: "//a/"
      // covers "//a/b/" but not "//ab/". The empty text of a null directory is a prefix of any
      // directory.
      return label.dir().value().starts_with(dir_.value());
    case LabelPatternType::Directory:
      return label.dir() == dir_;
    case LabelPatternType::Match:
      return label.name() == name_ && label.dir() == dir_;
    case LabelPatternType::None:
      return false;
  }
  return false;
}

std::string LabelPattern::Describe() const {
  std::string result;
  switch (type_) {
    case LabelPatternType::RecursiveDirectory:
      result = dir_.value() + "*";
      break;
    case LabelPatternType::Directory:
      result = DirStringWithoutSlash(dir_) + ":*";
      break;
    case LabelPatternType::Match:
      result = DirStringWithoutSlash(dir_) + ":" + name_;
      break;
    case LabelPatternType::None:
      break;
  }
  if (!toolchain_.is_null())
    result += "(" + toolchain_.GetUserVisibleName(false) + ")";
  return result;
}
