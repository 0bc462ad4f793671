#include "model/label.h"

#include <string>
#include <string_view>

#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/value.h"

namespace {

uint64_t HashText(std::string_view text) {
  return static_cast<uint64_t>(std::hash<std::string_view>()(text));
}

// The toolchain's share of a label's hash. Nearly every label a thread makes
// names the same toolchain, so the last one's share is kept.
uint64_t ToolchainHashPart(const SourceDir& toolchain_dir,
                           InternedString toolchain_name) {
  struct Last {
    const std::string* dir = nullptr;
    const std::string* name = nullptr;
    uint64_t part = 0;
  };
  thread_local Last last;
  // Interned texts never move, so their addresses identify them.
  const std::string* dir = &toolchain_dir.value();
  const std::string* name = &toolchain_name.str();
  if (last.dir != dir || last.name != name) {
    last.part =
        17161u * HashText(*dir) + 2248091u * HashText(toolchain_name.str());
    last.dir = dir;
    last.name = name;
  }
  return last.part;
}

// Unsigned arithmetic, so the combination wraps instead of overflowing.
uint64_t CombineHash(const SourceDir& dir, InternedString name,
                     const SourceDir& toolchain_dir,
                     InternedString toolchain_name) {
  return HashText(dir.value()) + 131u * HashText(name.str()) +
         ToolchainHashPart(toolchain_dir, toolchain_name);
}

// Lists of labels are made by sizing them first, so a null label must not
// hash four texts each time.
uint64_t NullLabelHash() {
  static const uint64_t hash =
      CombineHash(SourceDir(), InternedString(), SourceDir(), InternedString());
  return hash;
}

// The name a label takes from its directory when none is written: the last
// component of `dir`, which ends in '/'.
bool DirectoryName(const Value& origin, const std::string& dir,
                   std::string_view* name, Err* err) {
  if (dir.size() <= 2) {
    *err = Err(origin, "This dependency name is empty");
    return false;
  }
  size_t end = dir.size() - 1;
  size_t begin = dir.rfind('/', end - 1) + 1;
  *name = std::string_view(dir).substr(begin, end - begin);
  return true;
}

// The directory of a source-absolute `location` that normalising leaves as
// it is: the text itself with a '/' appended. Most labels in build files
// look like that, and they skip building and normalising a copy.
SourceDir PlainDirWithSlash(std::string_view location) {
  if (location.back() == '/') return SourceDir(location);
  // Short paths get their '/' on the stack instead of in a new string.
  char buffer[256];
  if (location.size() >= sizeof(buffer)) return SourceDir(location);
  location.copy(buffer, location.size());
  buffer[location.size()] = '/';
  return SourceDir(std::string_view(buffer, location.size() + 1));
}

// Splits `text` into the four parts of a label. With `wants_toolchain` unset
// the text is itself the inside of a "(...)" toolchain reference.
bool ResolveLabelString(const SourceDir& current_dir,
                        std::string_view source_root,
                        const Label& current_toolchain, const Value& origin,
                        std::string_view text, bool wants_toolchain,
                        SourceDir* out_dir, std::string_view* out_name,
                        SourceDir* out_toolchain_dir,
                        std::string_view* out_toolchain_name, Err* err) {
  std::string_view location = text;
  std::string_view name;
  std::string_view toolchain;

  // A plain scan: find_first_of() with a set searches the set once per
  // byte of the text.
  size_t separator = 0;
  while (separator < text.size() && text[separator] != ':' &&
         text[separator] != '(')
    ++separator;
  if (separator != text.size()) {
    location = text.substr(0, separator);
    size_t open_paren = text.find('(', separator);
    if (open_paren != std::string_view::npos) {
      // Empty when the '(' is the separator itself.
      if (open_paren > separator)
        name = text.substr(separator + 1, open_paren - separator - 1);
      if (!wants_toolchain) {
        *err = Err(origin, "Toolchain has a toolchain.",
                   "Your toolchain definition (inside the parens) seems to "
                   "itself have a\ntoolchain. Don't do this.");
        return false;
      }
      if (text.back() != ')') {
        *err = Err(origin, "Bad toolchain name.",
                   "Toolchain name must end in a \")\" at the end of the "
                   "label.");
        return false;
      }
      toolchain = text.substr(open_paren + 1, text.size() - open_paren - 2);
    } else {
      name = text.substr(separator + 1);
    }
  }

  if (location.empty()) {
    if (name.empty()) {
      *err = Err(origin, "This doesn't specify a dependency.");
      return false;
    }
    *out_dir = current_dir;
  } else if (location.starts_with("//") && IsNormalAbsolutePath(location)) {
    *out_dir = PlainDirWithSlash(location);
    if (name.empty() && !DirectoryName(origin, out_dir->value(), &name, err))
      return false;
  } else {
    std::string resolved;
    SourceDir::ResolvePathString(&resolved, current_dir.value(), origin,
                                 location, err, source_root);
    if (err->has_error()) return false;
    *out_dir = SourceDir(resolved);
    if (name.empty() && !DirectoryName(origin, out_dir->value(), &name, err))
      return false;
  }
  *out_name = name;

  if (!wants_toolchain) return true;
  if (toolchain.empty()) {
    *out_toolchain_dir = current_toolchain.dir();
    *out_toolchain_name = current_toolchain.name();
    return true;
  }
  std::string_view unused_dir_name;
  SourceDir unused_dir;
  return ResolveLabelString(current_dir, source_root, current_toolchain, origin,
                            toolchain, false, out_toolchain_dir,
                            out_toolchain_name, &unused_dir, &unused_dir_name,
                            err);
}

}  // namespace

Label::Label() : hash_(NullLabelHash()) {}

Label::Label(const SourceDir& dir, std::string_view name)
    : dir_(dir),
      name_(InternString(name)),
      hash_(CombineHash(dir_, name_, toolchain_dir_, toolchain_name_)) {}

Label::Label(const SourceDir& dir, std::string_view name,
             const SourceDir& toolchain_dir, std::string_view toolchain_name)
    : dir_(dir),
      name_(InternString(name)),
      toolchain_dir_(toolchain_dir),
      toolchain_name_(InternString(toolchain_name)),
      hash_(CombineHash(dir_, name_, toolchain_dir_, toolchain_name_)) {}

Label::Label(const SourceDir& dir, std::string_view name,
             const SourceDir& toolchain_dir, InternedString toolchain_name)
    : dir_(dir),
      name_(InternString(name)),
      toolchain_dir_(toolchain_dir),
      toolchain_name_(toolchain_name),
      hash_(CombineHash(dir_, name_, toolchain_dir_, toolchain_name_)) {}

// static
Label Label::Resolve(const SourceDir& current_dir, std::string_view source_root,
                     const Label& current_toolchain, const Value& input,
                     Err* err) {
  if (input.type() != ValueType::kString) {
    *err = Err(input, "Dependency is not a string.");
    return Label();
  }
  const std::string& text = input.string_value();
  if (text.empty()) {
    *err = Err(input, "Dependency string is empty.");
    return Label();
  }

  SourceDir dir;
  std::string_view name;
  SourceDir toolchain_dir;
  std::string_view toolchain_name;
  if (!ResolveLabelString(current_dir, source_root, current_toolchain, input,
                          text, true, &dir, &name, &toolchain_dir,
                          &toolchain_name, err))
    return Label();
  // Most labels name the current toolchain, whose parts are interned already.
  if (toolchain_dir == current_toolchain.dir() &&
      toolchain_name == current_toolchain.name())
    return Label(dir, name, current_toolchain.dir(), current_toolchain.name_);
  return Label(dir, name, toolchain_dir, toolchain_name);
}

Label Label::GetToolchainLabel() const {
  return Label(toolchain_dir_, toolchain_name_.str());
}

namespace {

void AppendDirAndName(const SourceDir& dir, const std::string& name,
                      std::string* out) {
  const std::string& text = dir.value();
  if (text.size() > 2)
    out->append(text, 0, text.size() - 1);
  else
    out->append(text);
  out->push_back(':');
  out->append(name);
}

}  // namespace

std::string Label::GetUserVisibleName(bool include_toolchain) const {
  std::string result;
  if (is_null()) return result;
  // Sized once: descriptions of a large tree make a text for every label.
  result.reserve(dir_.value().size() + name().size() +
                 (include_toolchain ? toolchain_dir_.value().size() +
                                          toolchain_name().size() + 3
                                    : 0));
  AppendUserVisibleName(include_toolchain, &result);
  return result;
}

void Label::AppendUserVisibleName(bool include_toolchain,
                                  std::string* out) const {
  if (is_null()) return;
  AppendDirAndName(dir_, name(), out);
  if (include_toolchain) {
    out->push_back('(');
    if (!toolchain_dir_.is_null() && !toolchain_name().empty())
      AppendDirAndName(toolchain_dir_, toolchain_name(), out);
    out->push_back(')');
  }
}

bool Label::operator<(const Label& other) const {
  // Interned parts that are the same pointer need no text comparison.
  if (!(dir_ == other.dir_)) return dir_.value() < other.dir_.value();
  if (!(name_ == other.name_)) return name() < other.name();
  if (!(toolchain_dir_ == other.toolchain_dir_))
    return toolchain_dir_.value() < other.toolchain_dir_.value();
  return toolchain_name() < other.toolchain_name();
}
