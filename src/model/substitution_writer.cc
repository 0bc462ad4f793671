/*
 * Expands patterns by walking their ranges in order: literals are copied and placeholders are
 * replaced, either by a Ninja variable or by a value. Where a pattern is applied to a target and a
 * source, the target's placeholders are tried first and the rest go to the source lookup.
 * Directories start out relative to the build directory; the absolute style turns them into
 * source-absolute paths, which are made relative again when an OutputFile is built from them.
 * Compiler and linker outputs skip that detour and are put together as build-relative text. Linker
 * patterns have a lookup of their own, since they have no source and may fall back on defaults of
 * the tool.
 */
#include "model/substitution_writer.h"

#include <ostream>
#include <string_view>

#include "base/logging.h"
#include "lang/build_area.h"
#include "lang/filesystem_utils.h"
#include "model/build_settings.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/target_outputs.h"
#include "model/tool.h"

namespace {

// Drops one final '/'; an empty result becomes ".".
std::string WithoutTrailingSlash(std::string_view text) {
  // One slash at most is removed: "obj/" gives "obj", while "" and "/" both give ".". A directory
  // that is the build directory itself thus still yields a usable path.
  if (!text.empty() && text.back() == '/') text.remove_suffix(1);
  if (text.empty()) return ".";
  return std::string(text);
}

// The file name of `path` without its extension: the text after the last
// separator up to the last '.' of that name.
std::string_view FileNameWithoutExtension(std::string_view path) {
  // One pass from the end: the first '.' met is the last of the name.
  size_t dot = std::string_view::npos;
  size_t start = path.size();
  for (; start > 0; --start) {
    char c = path[start - 1];
    if (c == '/' || c == '\\') break;
    // The scan stops at a separator, so a '.' in a directory name is not taken for the start of an
    // extension.
    if (c == '.' && dot == std::string_view::npos) dot = start - 1;
  }
  if (dot == std::string_view::npos) return path.substr(start);
  // For "//a/b.tar.gz" the scan ends with start 4 and dot 9, giving "b.tar". A name whose sole '.'
  // comes first, such as ".x", gives the empty text.
  return path.substr(start, dot - start);
}

inline bool StartsWithTwoSlashes(std::string_view text) {
  return text.size() >= 2 && text[0] == '/' && text[1] == '/';
}

// Whether `dir` is a relative directory that normalising leaves as it is:
// names ending in '/', none empty, "." or "..", and no backslash or NUL.
bool IsPlainDir(std::string_view dir) {
  if (dir.empty() || dir.back() != '/') return false;
  size_t start = 0;
  while (start < dir.size()) {
    // The find cannot fail: `dir` ends in '/', and `start` is still inside it.
    size_t end = dir.find('/', start);
    std::string_view name = dir.substr(start, end - start);
    // An empty name also covers a leading '/', so absolute paths are refused here along with
    // "a//b/".
    if (name.empty() || name == "." || name == "..") return false;
    // The length is given because the text contains a NUL; built from the pointer alone, the view
    // would end before it.
    constexpr std::string_view kOdd("\\\0", 2);
    if (name.find_first_of(kOdd) != std::string_view::npos) return false;
    start = end + 1;
  }
  return true;
}

bool IsRustPlaceholder(const SubstitutionType* type) {
  for (const SubstitutionType* rust_type : RustSubstitutionTypes) {
    if (type == rust_type) return true;
  }
  return false;
}

// The build-directory-relative directory (ending in '/') that a target
// directory placeholder names; empty for any other type.
std::string TargetDirRelativeToBuildDir(const Target* target,
                                        const SubstitutionType* type) {
  const Settings* settings = target->settings();
  if (type == &SubstitutionRootGenDir) {
    return BuildDirPrefix(settings->toolchain_label().name(),
                          settings->is_default(), BuildAreaKind::Gen);
  }
  if (type == &SubstitutionRootOutDir)
    return settings->toolchain_output_subdir();
  if (type == &SubstitutionTargetGenDir) {
    return BuildSubdirForDir(BuildAreaContextFor(settings),
                             target->label().dir(), BuildAreaKind::Gen);
  }
  if (type == &SubstitutionTargetOutDir) return TargetObjDir(target);
  return std::string();
}

// Must accept the same types that TargetDirRelativeToBuildDir() handles. Its callers ask here
// first, because its empty result for another type would otherwise pass for the build directory
// and come out as ".".
bool IsTargetDirPlaceholder(const SubstitutionType* type) {
  return type == &SubstitutionRootGenDir || type == &SubstitutionRootOutDir ||
         type == &SubstitutionTargetGenDir || type == &SubstitutionTargetOutDir;
}

// A target placeholder in the absolute style: directories as source-absolute
// paths inside the build directory, names as they are.
bool TargetSubstitutionValueAbsolute(const Target* target,
                                     const SubstitutionType* type,
                                     std::string* result) {
  if (IsTargetDirPlaceholder(type)) {
    SourceDir dir = BuildDirRelativeToSourceDir(
        TargetDirRelativeToBuildDir(target, type),
        target->settings()->build_settings()->build_dir().value());
    *result = DirStringWithoutSlash(dir);
    return true;
  }
  // Directories were dealt with above, so what can still match here are labels and names, which
  // have no style. On false, `result` is untouched and the caller tries the source.
  return TargetSubstitutionValue(target, type, result);
}

// Expands `pattern` for a link. While expanding a tool's default_output_dir
// (`in_default_output_dir`), "{{output_dir}}" would name the pattern being
// expanded; the tool reader refuses that, and it gives the empty text here.
std::string ExpandForLinker(const Target* target, const Tool* tool,
                            const SubstitutionPattern& pattern,
                            bool in_default_output_dir);

// Calls ExpandForLinker() for a tool's default directory, which in turn calls back here for the
// placeholders in it; the flag ends that recursion after one level.
std::string LinkerValue(const Target* target, const Tool* tool,
                        const SubstitutionType* type,
                        bool in_default_output_dir) {
  std::string result;
  if (TargetSubstitutionValue(target, type, &result)) return result;
  if (type == &SubstitutionOutputDir) {
    // The target's own directory wins over the tool's default.
    if (!target->output_dir().is_null()) {
      return WithoutTrailingSlash(
          RebasePathString(target->output_dir().value(),
                           target->settings()->build_settings()->build_dir(),
                           std::string_view()));
    }
    // Without this return, a default directory naming "{{output_dir}}" would make the two
    // functions call each other without end.
    if (in_default_output_dir) return std::string();
    return ExpandForLinker(target, tool, tool->default_output_dir(), true);
  }
  if (type == &SubstitutionOutputExtension) {
    // An extension set to the empty text means none at all, so no dot is written and the tool's
    // default is not used. A set "so" becomes ".so", whereas the default is returned as it stands,
    // with no dot added.
    if (target->output_extension_set()) {
      if (target->output_extension().empty()) return std::string();
      return "." + target->output_extension();
    }
    return tool->default_output_extension();
  }
  if (type == &RustSubstitutionCrateName)
    return target->rust_values().crate_name;
  return std::string();
}

std::string ExpandForLinker(const Target* target, const Tool* tool,
                            const SubstitutionPattern& pattern,
                            bool in_default_output_dir) {
  std::string result;
  for (const SubstitutionRange& range : pattern.ranges()) {
    if (range.type == &SubstitutionLiteral) {
      result.append(range.literal);
    } else {
      result.append(
          LinkerValue(target, tool, range.type, in_default_output_dir));
    }
  }
  return result;
}

}  // namespace

void WritePatternWithNinjaVariables(const SubstitutionPattern& pattern,
                                    const EscapeOptions& options,
                                    std::ostream& out) {
  EscapeOptions no_quoting = options;
  // The pieces are escaped without quotes, while `needed_quoting` is handed to each call to record
  // whether a literal would have needed them. The decision at the end relies on a later literal
  // not clearing what an earlier one set.
  no_quoting.inhibit_quoting = true;
  bool needed_quoting = false;
  std::string text;
  for (const SubstitutionRange& range : pattern.ranges()) {
    if (range.type == &SubstitutionLiteral) {
      text.append(EscapeString(range.literal, no_quoting, &needed_quoting));
    } else {
      // The reference is not escaped, since Ninja has to see its '$': "{{source}}.d" becomes
      // "${in}.d". The literal, whose ninja_name is null, must not get into this branch.
      text.append("${");
      text.append(range.type->ninja_name);
      text.append("}");
    }
  }
  // An empty word would vanish from the command; the shell's form of it
  // keeps it an argument of its own.
  if (text.empty() && options.mode == EscapingMode::NinjaCommand) {
    // A placeholder adds at least "${}", so `text` is empty only when the pattern has no
    // placeholder and no literal text. With quoting inhibited on Windows nothing is written; the
    // other form ignores that option.
    if (options.platform == EscapePlatform::Windows) {
      if (!options.inhibit_quoting) out << "\"\"";
    } else {
      out << "''";
    }
    return;
  }
  // Quoting piece by piece would split one argument; quote the whole once.
  if (needed_quoting && !options.inhibit_quoting)
    out << '"' << text << '"';
  else
    out << text;
}

void WriteSourceVariableLines(const Target* target, const Settings* settings,
                              const SourceFile& source,
                              const SubstitutionTypes& types,
                              const EscapeOptions& options, std::ostream& out) {
  for (const SubstitutionType* type : types) {
    // These two are the rule's own "in" and "rspfile".
    if (type == &SubstitutionSource || type == &SubstitutionResponseFileName)
      continue;
    // The indent makes the line a variable of the build statement above it in Ninja's syntax.
    // `types` must not hold the literal, which has no ninja_name to write.
    out << "  " << type->ninja_name << " = ";
    EscapeStringToStream(
        out,
        SourceSubstitutionValue(target, settings, source, type,
                                OutputStyle::Relative,
                                settings->build_settings()->build_dir()),
        options);
    out << "\n";
  }
}

// Branches that return at once give a value that needs no further rebasing. The others leave a
// path in `text` for the last lines, which rebase it if the style asks for that and the branch has
// not cleared `rebase`.
std::string SourceSubstitutionValue(const Target* target,
                                    const Settings* settings,
                                    const SourceFile& source,
                                    const SubstitutionType* type,
                                    OutputStyle style,
                                    const SourceDir& relative_to) {
  const std::string& root = settings->build_settings()->root_path();
  const std::string& path = source.value();
  bool rebase = style == OutputStyle::Relative;
  std::string text;

  if (type == &SubstitutionSource) {
    text = path;
    // A system path stays absolute even in the relative style; the same holds for its directory
    // below.
    if (source.is_system_absolute()) rebase = false;
  } else if (type == &SubstitutionSourceNamePart) {
    return std::string(FileNameWithoutExtension(path));
  } else if (type == &SubstitutionSourceFilePart) {
    return std::string(source.FileName());
  } else if (type == &SubstitutionSourceDir) {
    text = DirStringWithoutSlash(source.Directory());
    if (source.is_system_absolute()) rebase = false;
  } else if (type == &SubstitutionSourceRootRelativeDir) {
    if (source.is_system_absolute())
      return DirStringWithoutSlash(source.Directory());
    // The base is the source root in both styles, so "//foo/bar.cc" gives "foo" whatever
    // `relative_to` says.
    return RebasePathString(DirStringWithoutSlash(source.Directory()),
                            SourceDir("//"), root);
  } else if (type == &SubstitutionSourceGenDir ||
             type == &SubstitutionSourceOutDir) {
    BuildAreaKind kind = type == &SubstitutionSourceGenDir ? BuildAreaKind::Gen
                                                           : BuildAreaKind::Obj;
    const std::string& build_dir =
        settings->build_settings()->build_dir().value();
    std::string rel = BuildSubdirForDir(BuildAreaContextFor(settings),
                                        source.Directory(), kind);
    // Relative to the build directory itself, a plain directory needs no
    // trip through the normalised source-absolute form: rebased, that form
    // gives back `rel` without its slash.
    if (rebase && relative_to.value() == build_dir &&
        StartsWithTwoSlashes(build_dir) &&
        IsPlainDir(std::string_view(build_dir).substr(2)) && IsPlainDir(rel)) {
      // IsPlainDir() has shown that `rel` is not empty and ends in '/', so exactly that slash
      // goes: "obj/foo/" gives "obj/foo".
      rel.pop_back();
      return rel;
    }
    text = DirStringWithoutSlash(BuildDirRelativeToSourceDir(rel, build_dir));
  } else if (type == &SubstitutionSourceTargetRelative) {
    // The value is relative to the directory of the target's label, so without a target there is
    // no base for it. With one, the style plays no part: "//foo/sub/a.cc" in a target of "//foo"
    // gives "sub/a.cc".
    if (!target) return std::string();
    return RebasePathString(path, target->label().dir(), root);
  } else if (IsRustPlaceholder(type)) {
    text = path;
  } else {
    return std::string();
  }

  // In the absolute style no branch uses the value of `relative_to`, so callers may pass an empty
  // SourceDir.
  if (!rebase) return text;
  return RebasePathString(text, relative_to, root);
}

void AppendSourceSubstitutionValue(const Target* target,
                                   const Settings* settings,
                                   const SourceFile& source,
                                   const SubstitutionType* type,
                                   OutputStyle style,
                                   const SourceDir& relative_to,
                                   std::string* out) {
  // These two branches must give the same text as their counterparts in SourceSubstitutionValue().
  // They can append directly because file names do not depend on the style.
  if (type == &SubstitutionSourceNamePart) {
    out->append(FileNameWithoutExtension(source.value()));
  } else if (type == &SubstitutionSourceFilePart) {
    out->append(source.FileName());
  } else {
    out->append(SourceSubstitutionValue(target, settings, source, type, style,
                                        relative_to));
  }
}

bool TargetSubstitutionValue(const Target* target, const SubstitutionType* type,
                             std::string* result) {
  if (type == &SubstitutionLabel) {
    *result =
        target->label().GetUserVisibleName(!target->settings()->is_default());
    return true;
  }
  if (type == &SubstitutionLabelName) {
    *result = target->label().name();
    return true;
  }
  // The value carries no final slash, so a pattern writes its own '/' after the placeholder; the
  // build directory itself comes out as ".".
  if (IsTargetDirPlaceholder(type)) {
    *result = WithoutTrailingSlash(TargetDirRelativeToBuildDir(target, type));
    return true;
  }
  if (type == &SubstitutionTargetOutputName) {
    *result = target->TargetOutputName();
    return true;
  }
  // Callers rely on false to go on to their other lookups, so a type handled here hides any value
  // they would give it.
  return false;
}

std::string LinkerSubstitutionValue(const Target* target, const Tool* tool,
                                    const SubstitutionType* type) {
  return LinkerValue(target, tool, type, false);
}

std::string ExpandPatternForSourceAsText(const Target* target,
                                         const Settings* settings,
                                         const SubstitutionPattern& pattern,
                                         const SourceFile& source) {
  std::string result;
  for (const SubstitutionRange& range : pattern.ranges()) {
    if (range.type == &SubstitutionLiteral) {
      result.append(range.literal);
      continue;
    }
    // An action's depfile may name the target's directories; they must not
    // be taken for values of the (possibly empty) source.
    std::string value;
    // With a null target this step is skipped, and a target placeholder then gets the empty text
    // from the source lookup.
    if (target && TargetSubstitutionValueAbsolute(target, range.type, &value)) {
      result.append(value);
      continue;
    }
    result.append(SourceSubstitutionValue(target, settings, source, range.type,
                                          OutputStyle::Absolute, SourceDir()));
  }
  return result;
}

SourceFile ExpandPatternForSource(const Target* target,
                                  const Settings* settings,
                                  const SubstitutionPattern& pattern,
                                  const SourceFile& source) {
  std::string text =
      ExpandPatternForSourceAsText(target, settings, pattern, source);
  // A failed CHECK ends the program, so patterns written by users have to be vetted before they
  // get here.
  CHECK(!text.empty() && text[0] == '/')
      << "The result of the pattern \"" << pattern.ToText()
      << "\" was not a path beginning in \"/\" or \"//\".";
  return SourceFile(std::move(text));
}

void ExpandListForSourceAsOutputs(const Target* target,
                                  const Settings* settings,
                                  const SubstitutionList& list,
                                  const SourceFile& source,
                                  std::vector<OutputFile>* output) {
  const BuildSettings* build_settings = settings->build_settings();
  for (const SubstitutionPattern& pattern : list.list()) {
    SourceFile file = ExpandPatternForSource(target, settings, pattern, source);
    // The expanded file is source-absolute or a system path; this constructor takes the build
    // directory and root path to turn it into the build-relative form.
    output->push_back(OutputFile(build_settings->build_dir(),
                                 build_settings->root_path(), file));
  }
}

void ExpandListForSources(const Target* target, const Settings* settings,
                          const SubstitutionList& list,
                          const std::vector<SourceFile>& sources,
                          std::vector<std::string>* output) {
  output->clear();
  for (const SourceFile& source : sources) {
    // With 3 patterns, the result for source s and pattern p lands at index 3 * s + p, counting
    // from 0. Empty results are kept so that this holds. Unlike ExpandPatternForSource(), nothing
    // here demands a path, so plain arguments are fine.
    for (const SubstitutionPattern& pattern : list.list()) {
      output->push_back(
          ExpandPatternForSourceAsText(target, settings, pattern, source));
    }
  }
}

void PatternsToSourceFiles(const SubstitutionList& list,
                           std::vector<SourceFile>* output) {
  for (const SubstitutionPattern& pattern : list.list()) {
    // The size is tested first, which guards the access to element 0; a pattern without ranges
    // fails here too.
    CHECK(pattern.ranges().size() == 1 &&
          pattern.ranges()[0].type == &SubstitutionLiteral)
        << "The substitution pattern \"" << pattern.ToText()
        << "\" was expected to be a literal with no {{substitutions}}.";
    const std::string& literal = pattern.ranges()[0].literal;
    // One leading '/' is enough, so both "//" paths and system paths pass.
    CHECK(!literal.empty() && literal[0] == '/')
        << "The result of the pattern \"" << pattern.ToText()
        << "\" was not an absolute path.";
    output->push_back(SourceFile(literal));
  }
}

void PatternsToOutputFiles(const Settings* settings,
                           const SubstitutionList& list,
                           std::vector<OutputFile>* output) {
  // A separate vector takes the files, so the patterns have all passed their checks before
  // `output` grows.
  std::vector<SourceFile> files;
  PatternsToSourceFiles(list, &files);
  const BuildSettings* build_settings = settings->build_settings();
  for (const SourceFile& file : files) {
    output->push_back(OutputFile(build_settings->build_dir(),
                                 build_settings->root_path(), file));
  }
}

void ExpandListForCompilerAsOutputs(const Target* target,
                                    const SourceFile& source,
                                    const SubstitutionList& list,
                                    std::vector<OutputFile>* output) {
  // `target` must not be null here, unlike in the functions above that take the settings
  // separately.
  const Settings* settings = target->settings();
  const SourceDir& build_dir = settings->build_settings()->build_dir();
  for (const SubstitutionPattern& pattern : list.list()) {
    std::string text;
    for (const SubstitutionRange& range : pattern.ranges()) {
      if (range.type == &SubstitutionLiteral) {
        text.append(range.literal);
        continue;
      }
      std::string value;
      // The target goes first, as in ExpandPatternForSourceAsText(), but its directories stay
      // relative to the build directory. With "obj/foo" as source_out_dir and "//foo/a.cc" as
      // source, "{{source_out_dir}}/{{source_name_part}}.o" gives "obj/foo/a.o".
      if (TargetSubstitutionValue(target, range.type, &value)) {
        text.append(value);
      } else {
        AppendSourceSubstitutionValue(target, settings, source, range.type,
                                      OutputStyle::Relative, build_dir, &text);
      }
    }
    // The text is already relative to the build directory, so it becomes the output file as it is,
    // without a rebase or a check for a leading '/'.
    output->push_back(OutputFile(std::move(text)));
  }
}

OutputFile ExpandListForLinkerAsOutputs(const Target* target, const Tool* tool,
                                        const SubstitutionPattern& pattern) {
  // Passing false lets "{{output_dir}}" fall back on the tool's default directory, once.
  return OutputFile(ExpandForLinker(target, tool, pattern, false));
}
