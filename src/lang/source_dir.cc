/*
 * Builds directory values and resolves the paths that values name into interned files and
 * directories. ResolveFile and ResolveDir take the same steps: check that the value is a string,
 * check its text with CheckPathInput, then intern what ResolveAgainstDir makes of it. A failed
 * check leaves its reason in the Err and gives back a null object. ResolvePathString starts from
 * plain text instead and fills a plain string.
 */
#include "lang/source_dir.h"

#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/source_file.h"
#include "lang/value.h"

SourceDir::SourceDir(std::string_view text) {
  // A text that already ends in a separator is interned without a copy.
  if (!text.empty() && (text.back() == '/' || text.back() == '\\')) {
    value_ = InternString(text);
    return;
  }
  // A view can't grow, so the slash goes on a copy: "//foo" becomes "//foo/", and the empty text
  // becomes "/".
  std::string str(text);
  str.push_back('/');
  value_ = InternString(str);
}

bool SourceDir::is_source_absolute() const {
  const std::string& v = value();
  return v.size() >= 2 && v[0] == '/' && v[1] == '/';
}

bool SourceDir::is_system_absolute() const {
  const std::string& v = value();
  // The size test lets "/" alone count without reading a second character, while "//" is left to
  // is_source_absolute().
  return !v.empty() && v[0] == '/' && (v.size() == 1 || v[1] != '/');
}

SourceFile SourceDir::ResolveFile(const Value& value, Err* err,
                                  std::string_view source_root) const {
  // The type check has to come first, because string_value() below is meant for string values.
  if (!value.CheckType(ValueType::kString, err)) return SourceFile();
  const std::string& input = value.string_value();
  if (!CheckPathInput(true, value, input, err)) return SourceFile();
  // ResolveAgainstDir() has normalised the text already.
  return SourceFile(
      SourceFile::AlreadyNormalized(),
      InternString(ResolveAgainstDir(input, this->value(), true, source_root)));
}

SourceDir SourceDir::ResolveDir(const Value& value, Err* err,
                                std::string_view source_root) const {
  if (!value.CheckType(ValueType::kString, err)) return SourceDir();
  const std::string& input = value.string_value();
  if (!CheckPathInput(false, value, input, err)) return SourceDir();
  return SourceDir(AlreadyFormed(),
                   InternString(ResolveAgainstDir(input, this->value(), false,
                                                  source_root)));
}

// static
void SourceDir::ResolvePathString(std::string* out,
                                  std::string_view current_dir,
                                  const Value& origin, std::string_view input,
                                  Err* err, std::string_view source_root) {
  if (input.empty()) {
    *err = Err(origin, "Empty directory path.",
               "You can't use empty strings as directories.");
    // Clearing keeps text from an earlier call from passing for a result.
    out->clear();
    return;
  }
  *out = ResolveAgainstDir(input, current_dir, false, source_root);
}

bool CheckPathInput(bool as_file, const Value& origin, std::string_view path,
                    Err* err) {
  if (as_file) {
    if (path.empty()) {
      *err = Err(origin, "Empty file path.",
                 "You can't use empty strings as file paths.");
      return false;
    }
    // back() needs a non-empty text, which the check above ensures.
    if (path.back() == '/') {
      *err = Err(origin, "File path ends in a slash.",
                 "You specified the path\n  " + std::string(path) +
                     "\nand it ends in a slash, indicating you think it's a "
                     "directory.\nBut here you're supposed to be listing a "
                     "file.");
      return false;
    }
  } else if (path.empty()) {
    *err = Err(origin, "Empty directory path.",
               "You can't use empty strings as directories.");
    return false;
  }
  return true;
}
