/*
 * Answers questions about paths and labels in build files: rewriting paths to another base,
 * cutting out their parts, and finding the matching directories in the build output. Each entry
 * point checks its argument count first. The two path functions hand a string, or each item of a
 * list in order, to a helper, and the first bad item discards the whole list; the label function
 * resolves a single label and picks the attribute by name. The gen and out directories of both
 * paths and labels come from AreaDirString, which keeps the two functions in agreement.
 */
#include "functions/functions_paths.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "lang/build_area.h"
#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/build_settings.h"
#include "model/label.h"
#include "model/settings.h"

const char kRebasePath_HelpShort[] =
    "rebase_path: Rebase a file or directory to another location.";
const char kRebasePath_Help[] =
    R"HELP(rebase_path: Rebase a file or directory to another location.

    converted = rebase_path(input,
                            new_base = "",
                            current_base = ".")

  Takes a string or a list of strings naming files or directories relative
  to current_base and writes them relative to new_base, or as absolute file
  system paths when new_base is empty. Use it to pass paths to scripts,
  which run in the build directory and know nothing of "//" paths.

  Nothing is looked up in the file system: a path looks like a directory
  when it is empty, consists only of dots, or ends in a slash followed by
  no more than dots ("foo/", "foo/.", "foo/.."). A directory result ends in
  a slash exactly when the input did.

Arguments

  input
      A string or a list of strings, each a file or directory name,
      relative to current_base or absolute.

  new_base
      The directory the results are relative to, usually root_build_dir
      (the directory scripts run in). An empty string, the default, gives
      absolute file system paths.

  current_base
      The directory relative inputs are taken from. Defaults to the
      directory of the current build file.

Return value

  A string for a string input, a list of strings in the same order for a
  list input. The new base itself comes back as "." (or "./" for an input
  with a trailing slash).

Example

    # In //foo/BUILD.qb, with the build directory //out/Debug/:
    rebase_path("bar.txt", root_build_dir)  # "../../foo/bar.txt"
    rebase_path("//foo/", "//")             # "foo/"
    rebase_path("bar.txt")                  # "/home/me/src/foo/bar.txt"

    action("run") {
      script = "run.py"
      sources = [ "data.txt" ]
      outputs = [ "$target_gen_dir/out.txt" ]
      args = rebase_path(sources + outputs, root_build_dir)
    }
)HELP";

const char kGetPathInfo_HelpShort[] =
    "get_path_info: Extract parts of a file or directory name.";
const char kGetPathInfo_Help[] =
    R"HELP(get_path_info: Extract parts of a file or directory name.

    get_path_info(input, what)

  Takes a path (or a list of paths) and returns the part that `what` names.
  The path need not exist. A path ending in a slash names a directory; its
  file part is empty.

Possible values for the "what" parameter

  "file"
      The text after the last slash: "foo/bar.txt" gives "bar.txt".

  "name"
      The file part without its extension: "foo/bar.txt" gives "bar".

  "extension"
      The text after the last dot of the file part, without the dot:
      "foo/bar.txt" gives "txt"; "foo/bar" gives "".

  "dir"
      The directory part without a trailing slash: "foo/bar.txt" gives
      "foo", "//foo/bar" gives "//foo", "foo" gives ".".

  "abspath"
      The path made source-absolute (or system-absolute when it lies
      outside the source tree), relative to the current directory. A
      trailing slash is kept.

  "gen_dir"
      The directory in the current toolchain's generated-file area that
      corresponds to the path's directory, without a trailing slash:
      "//foo/bar/baz.txt" gives "//out/Debug/gen/foo/bar".

  "out_dir"
      The same in the toolchain's object area: "//foo/bar/baz.txt" gives
      "//out/Debug/obj/foo/bar".

Return value

  A string for a string input, a list of strings in the same order for a
  list input. An empty input string is an error.

Example

    sources = [ "foo.cc", "foo.h" ]
    names = get_path_info(sources, "name")  # [ "foo", "foo" ]
    gen = get_path_info("//a/b/c.idl", "gen_dir")  # "//out/Debug/gen/a/b"
)HELP";

const char kGetLabelInfo_HelpShort[] =
    "get_label_info: Get an attribute from a target's label.";
// The HELP delimiter is needed here: the text contains a closing parenthesis directly followed by
// a quote, which would end a raw string without one.
const char kGetLabelInfo_Help[] =
    R"HELP(get_label_info: Get an attribute from a target's label.

    get_label_info(target_label, what)

  Returns one attribute of a label; a relative label is taken in the
  current directory and toolchain. The label need not name a defined
  target.

Possible values for the "what" parameter

  "name"
      The name: "//foo/bar:baz" gives "baz".

  "dir"
      The directory without a trailing slash: "//foo/bar:baz" gives
      "//foo/bar".

  "target_gen_dir"
      The target_gen_dir of a target with this label, in its toolchain.

  "target_out_dir"
      The target_out_dir of a target with this label, in its toolchain.

  "root_gen_dir"
      The root_gen_dir of the label's toolchain.

  "root_out_dir"
      The root_out_dir of the label's toolchain.

  "toolchain"
      The label of the label's toolchain.

  "label_no_toolchain"
      The label without its toolchain: ":baz" in //foo/bar gives
      "//foo/bar:baz".

  "label_with_toolchain"
      The whole label with its toolchain, as in "//foo/bar:baz(//tc:gcc)".

  See "qb help target_gen_dir" and the other directory variables.

Example

    get_label_info(":foo", "name")  # "foo"
    get_label_info("//foo/bar:baz", "target_gen_dir")
    # "//out/Debug/gen/foo/bar"
    get_label_info("//foo/bar:baz(//tc:other)", "root_out_dir")
    # "//out/Debug/other"
)HELP";

namespace {

// The "what" values of get_path_info, with their names.
enum class GetPathInfoWhat {
  FILE,
  NAME,
  EXTENSION,
  DIR,
  // From here on the answer depends on the current directory and the settings; the parts above are
  // cut from the text alone.
  ABSPATH,
  GEN_DIR,
  OUT_DIR,
};

struct PathInfoName {
  std::string_view name;
  GetPathInfoWhat what;
};

// Searched from the front for an exact match. A new value needs an enumerator, an entry here and a
// case in GetOnePathInfo; without the entry it is rejected as unknown, and without the case the
// result is an empty string.
constexpr PathInfoName kPathInfoNames[] = {
    {"file", GetPathInfoWhat::FILE},
    {"name", GetPathInfoWhat::NAME},
    {"extension", GetPathInfoWhat::EXTENSION},
    {"dir", GetPathInfoWhat::DIR},
    {"abspath", GetPathInfoWhat::ABSPATH},
    {"gen_dir", GetPathInfoWhat::GEN_DIR},
    {"out_dir", GetPathInfoWhat::OUT_DIR},
};

bool EndsWithSeparator(std::string_view text) {
  return !text.empty() && IsPathSeparator(text.back());
}

// Whether a rebase_path() input names a directory: the empty text, a text of
// dots only, or one whose last character before any trailing dots is a
// separator ("foo/", "foo/.", "foo/..").
bool LooksLikeDirectory(std::string_view text) {
  // For "foo/.." `end` goes from 6 to 4 and the character before it is the slash, so it is a
  // directory. For "foo/a.." it stops at 5, behind the "a", and the text counts as a file.
  size_t end = text.size();
  while (end > 0 && text[end - 1] == '.') --end;
  if (end == 0) return true;
  return IsPathSeparator(text[end - 1]);
}

// Makes `result` end in a separator exactly when `input` does. A lone "/"
// (the file system root) is kept, since removing its slash would leave no
// path at all.
void MatchTrailingSlash(std::string_view input, std::string* result) {
  bool input_has_slash = EndsWithSeparator(input);
  bool result_has_slash = EndsWithSeparator(*result);
  if (input_has_slash && !result_has_slash) {
    result->push_back(input.back());
  } else if (!input_has_slash && result_has_slash && result->size() > 1) {
    // Happens for input such as "foo/..", which is resolved as a directory but does not itself end
    // in a slash.
    result->pop_back();
  }
}

// One path of rebase_path(). Without `to_system_absolute`, the result is
// relative to `new_base`.
Value RebaseOnePath(const Scope* scope, const FunctionNode* function,
                    const Value& input, const SourceDir& current_base,
                    const SourceDir& new_base, bool to_system_absolute,
                    Err* err) {
  if (!input.CheckType(ValueType::kString, err)) return Value();
  const std::string& root = scope->settings()->build_settings()->root_path();
  const std::string& text = input.string_value();

  std::string result;
  // The spelling alone decides between directory and file: "foo" is resolved as a file even if a
  // directory of that name exists.
  if (LooksLikeDirectory(text)) {
    SourceDir dir = current_base.ResolveDir(input, err, root);
    if (err->has_error()) return Value();
    if (to_system_absolute) {
      result = SourcePathToSystemPath(dir.value(), root);
    } else {
      result = RebasePathString(dir.value(), new_base, root);
    }
    // The resolved directory carries its own ending, so the result is fitted to the spelling of
    // the input: "//foo/" rebased to "//" gives "foo/", and "//foo/." gives "foo".
    MatchTrailingSlash(text, &result);
  } else {
    SourceFile file = current_base.ResolveFile(input, err, root);
    if (err->has_error()) return Value();
    if (to_system_absolute) {
      result = SourcePathToSystemPath(file.value(), root);
    } else {
      // A file path naming the new base directory itself.
      std::string_view base = new_base.value();
      // Cuts the slash that ends a directory value: with //out/Debug/ as the base, the input
      // //out/Debug compares equal and gives ".". The base is never empty here, because a
      // non-empty second argument was resolved for it.
      base.remove_suffix(1);
      if (file.value() == base) return Value(function, ".");
      result = RebasePathString(file.value(), new_base, root);
    }
  }
  return Value(function, std::move(result));
}

// `dir` mirrored into an area of the build directory, without the trailing
// slash.
std::string AreaDirString(const BuildAreaContext& context, const SourceDir& dir,
                          BuildAreaKind kind) {
  // BuildSubdirForDir gives the place inside the build directory and BuildDirRelativeToSourceDir
  // puts the build directory in front. For Gen, //foo/bar/ with the build directory //out/Debug/
  // becomes //out/Debug/gen/foo/bar in the default toolchain.
  return DirStringWithoutSlash(BuildDirRelativeToSourceDir(
      BuildSubdirForDir(context, dir, kind), context.build_dir.value()));
}

// The directory a get_path_info() input stands for: itself when it ends in
// a slash, else the directory of the file it names.
SourceDir DirOfPathInput(const Settings* settings, const SourceDir& current_dir,
                         const Value& input, Err* err) {
  const std::string& root = settings->build_settings()->root_path();
  // "//foo/bar/" stands for itself and "//foo/bar" for //foo/, so the trailing slash changes which
  // gen or obj directory comes out.
  if (!input.string_value().empty() && input.string_value().back() == '/')
    return current_dir.ResolveDir(input, err, root);
  SourceFile file = current_dir.ResolveFile(input, err, root);
  if (err->has_error()) return SourceDir();
  return file.Directory();
}

// One path of get_path_info().
std::string GetOnePathInfo(const Settings* settings,
                           const SourceDir& current_dir, GetPathInfoWhat what,
                           const Value& input, Err* err) {
  if (!input.CheckType(ValueType::kString, err)) return std::string();
  const std::string& text = input.string_value();
  // The ABSPATH case below relies on this test, since it calls back() on the text.
  if (text.empty()) {
    *err = Err(input, "Calling get_path_info on an empty string.");
    return std::string();
  }

  // Both kinds of slash split the text on every platform. Without one the whole text is the file
  // part.
  size_t last_separator = text.find_last_of("/\\");
  std::string_view file_part = text;
  if (last_separator != std::string::npos)
    file_part.remove_prefix(last_separator + 1);
  // Searched in the file part only, so the dot in "a.b/c" is not taken for the start of an
  // extension.
  size_t last_dot = file_part.rfind('.');

  switch (what) {
    case GetPathInfoWhat::FILE:
      return std::string(file_part);
    case GetPathInfoWhat::NAME:
      // With no dot the length is npos, and substr() takes everything. "foo.tar.gz" loses just
      // ".gz", and ".rc" gives an empty name.
      return std::string(file_part.substr(0, last_dot));
    case GetPathInfoWhat::EXTENSION:
      // Without this test npos + 1 would wrap to 0 and the whole file part would come back as the
      // extension.
      if (last_dot == std::string_view::npos) return std::string();
      return std::string(file_part.substr(last_dot + 1));
    case GetPathInfoWhat::DIR: {
      if (last_separator == std::string::npos) return ".";
      // The separators of a leading "/" or "//" are the root itself.
      bool root_separator =
          last_separator == 0 ||
          (last_separator == 1 && IsPathSeparator(text[0]) && IsPathSeparator(text[1]));
      // Keeps the root and adds a dot: "//foo" gives "//." and "/foo" gives "/.". In "a/foo" the
      // slash is at index 1 too, but text[0] is no separator, so the answer is "a".
      if (root_separator) return text.substr(0, last_separator + 1) + ".";
      return text.substr(0, last_separator);
    }
    case GetPathInfoWhat::ABSPATH: {
      // Tells the resolver to treat the text as a file unless it ends in a slash, so that "foo/"
      // keeps its slash.
      bool as_file = text.back() != '/';
      return ResolveAgainstDir(text, current_dir.value(), as_file,
                               settings->build_settings()->root_path());
    }
    case GetPathInfoWhat::GEN_DIR:
    case GetPathInfoWhat::OUT_DIR: {
      SourceDir dir = DirOfPathInput(settings, current_dir, input, err);
      if (err->has_error()) return std::string();
      BuildAreaKind kind = what == GetPathInfoWhat::GEN_DIR
                               ? BuildAreaKind::Gen
                               : BuildAreaKind::Obj;
      // The context describes the current toolchain, so the same path can give another directory
      // when the file is loaded under another toolchain.
      return AreaDirString(BuildAreaContextFor(settings), dir, kind);
    }
  }
  // Reached only when `what` matches no case, since each case above returns.
  return std::string();
}

}  // namespace

Value RunRebasePath(Scope* scope, const FunctionNode* function,
                    const std::vector<Value>& args, Err* err) {
  if (args.empty() || args.size() > 3) {
    *err = Err(function->function(), "Wrong # of arguments for rebase_path.");
    return Value();
  }
  const std::string& root = scope->settings()->build_settings()->root_path();
  const SourceDir& current_dir = scope->GetSourceDir();

  bool to_system_absolute = true;
  SourceDir new_base;
  if (args.size() >= 2) {
    if (!args[1].CheckType(ValueType::kString, err)) return Value();
    if (!args[1].string_value().empty()) {
      // Taken relative to the current directory, not to current_base, even when a third argument
      // is given.
      new_base = current_dir.ResolveDir(args[1], err, root);
      if (err->has_error()) return Value();
      // Only a non-empty second argument gets here; with none, or an empty one, the results stay
      // absolute system paths.
      to_system_absolute = false;
    }
  }

  // A copy, because the third argument may replace it while `current_dir` goes on referring to the
  // scope's own directory. In //foo/, rebase_path("a.txt", "", "sub") takes the file from
  // //foo/sub/.
  SourceDir current_base = current_dir;
  if (args.size() == 3) {
    current_base = current_dir.ResolveDir(args[2], err, root);
    if (err->has_error()) return Value();
  }

  const Value& input = args[0];
  if (input.type() == ValueType::kString) {
    return RebaseOnePath(scope, function, input, current_base, new_base,
                         to_system_absolute, err);
  }
  if (input.type() == ValueType::kList) {
    Value result(function, ValueType::kList);
    for (const Value& item : input.list_value()) {
      // A failed item adds an empty value before the check below, which does not matter because
      // the whole list is then dropped. An empty input list gives an empty list.
      result.list_value().push_back(RebaseOnePath(scope, function, item,
                                                  current_base, new_base,
                                                  to_system_absolute, err));
      if (err->has_error()) return Value();
    }
    return result;
  }
  *err = Err(function->function(), "rebase_path requires a list or a string.");
  return Value();
}

Value RunGetPathInfo(Scope* scope, const FunctionNode* function,
                     const std::vector<Value>& args, Err* err) {
  if (args.size() != 2) {
    *err = Err(function, "Expecting two arguments to get_path_info.");
    return Value();
  }
  if (!args[1].CheckType(ValueType::kString, err)) return Value();
  // `what` is looked up before the input is examined, so an unknown word is an error even for an
  // empty list. `found` points into the constant table and stays null without a match.
  const PathInfoName* found = nullptr;
  for (const PathInfoName& entry : kPathInfoNames) {
    if (entry.name == args[1].string_value()) {
      found = &entry;
      break;
    }
  }
  if (!found) {
    *err = Err(args[1], "Unknown value for 'what'.");
    return Value();
  }

  const Settings* settings = scope->settings();
  const SourceDir& current_dir = scope->GetSourceDir();
  const Value& input = args[0];
  if (input.type() == ValueType::kString) {
    std::string result =
        GetOnePathInfo(settings, current_dir, found->what, input, err);
    if (err->has_error()) return Value();
    return Value(function, std::move(result));
  }
  if (input.type() == ValueType::kList) {
    Value result(function, ValueType::kList);
    for (const Value& item : input.list_value()) {
      std::string one =
          GetOnePathInfo(settings, current_dir, found->what, item, err);
      if (err->has_error()) return Value();
      result.list_value().push_back(Value(function, std::move(one)));
    }
    return result;
  }
  *err = Err(input, "Path must be a string or a list of strings.");
  return Value();
}

Value RunGetLabelInfo(Scope* scope, const FunctionNode* function,
                      const std::vector<Value>& args, Err* err) {
  if (args.size() != 2) {
    *err = Err(function, "Expected two arguments.");
    return Value();
  }
  const Settings* settings = scope->settings();
  const BuildSettings* build_settings = settings->build_settings();
  // The label is resolved before `what` is checked, so with both wrong the label is the one
  // reported.
  Label label =
      Label::Resolve(scope->GetSourceDir(), build_settings->root_path(),
                     settings->toolchain_label(), args[0], err);
  if (err->has_error() || label.is_null()) return Value();
  if (!args[1].CheckType(ValueType::kString, err)) return Value();
  const std::string& what = args[1].string_value();

  // The layout of the label's toolchain, which need not be the caller's.
  // Only the default toolchain's outputs go directly into the build
  // directory.
  const Label& default_toolchain = settings->default_toolchain_label();
  // Starts from the caller's settings to get the build directory, then replaces both toolchain
  // fields. Changing just one would mix two layouts, such as the label's toolchain name with the
  // caller's default flag.
  BuildAreaContext context = BuildAreaContextFor(settings);
  context.toolchain_name = label.toolchain_name();
  // Directory and name both have to match, as toolchains in different directories may share a
  // name.
  context.is_default_toolchain =
      label.toolchain_dir() == default_toolchain.dir() &&
      label.toolchain_name() == default_toolchain.name();

  std::string result;
  if (what == "name") {
    result = label.name();
  } else if (what == "dir") {
    result = DirStringWithoutSlash(label.dir());
  } else if (what == "target_gen_dir") {
    result = AreaDirString(context, label.dir(), BuildAreaKind::Gen);
  } else if (what == "target_out_dir") {
    result = AreaDirString(context, label.dir(), BuildAreaKind::Obj);
  } else if (what == "root_gen_dir" || what == "root_out_dir") {
    // No source directory is added in this case, just the toolchain's own prefix: for
    // //foo/bar:baz(//tc:other) root_out_dir is //out/Debug/other.
    BuildAreaKind kind = what == "root_gen_dir" ? BuildAreaKind::Gen
                                                : BuildAreaKind::ToolchainRoot;
    result = DirStringWithoutSlash(BuildDirRelativeToSourceDir(
        BuildDirPrefix(context.toolchain_name, context.is_default_toolchain,
                       kind),
        build_settings->build_dir().value()));
  } else if (what == "toolchain") {
    result = label.GetToolchainLabel().GetUserVisibleName(false);
  } else if (what == "label_no_toolchain") {
    result = Label(label.dir(), label.name()).GetUserVisibleName(false);
  } else if (what == "label_with_toolchain") {
    result = label.GetUserVisibleName(true);
  } else {
    *err = Err(args[1], "Unknown value for \"what\" parameter.");
    return Value();
  }
  return Value(function, std::move(result));
}
