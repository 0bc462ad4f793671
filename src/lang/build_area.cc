/*
 * Maps source directories to the places in the build directory where a toolchain's files go, and
 * checks that a path lies in there. BuildDirForScope() joins the steps: it takes a prefix relative
 * to the build directory, with the scope's source directory mirrored below it for gen and obj,
 * then appends that to the build directory and normalises the result.
 */
#include "lang/build_area.h"

#include <string>

#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/scope.h"

std::string BuildDirPrefix(std::string_view toolchain_name,
                           bool is_default_toolchain, BuildAreaKind kind) {
  std::string result;
  if (!is_default_toolchain) {
    result.assign(toolchain_name);
    result.push_back('/');
  }
  switch (kind) {
    case BuildAreaKind::ToolchainRoot:
      break;
    case BuildAreaKind::Gen:
      result.append("gen/");
      break;
    case BuildAreaKind::Obj:
      result.append("obj/");
      break;
  }
  return result;
}

std::string BuildSubdirForDir(const BuildAreaContext& context,
                              const SourceDir& dir, BuildAreaKind kind) {
  std::string result = BuildDirPrefix(context.toolchain_name,
                                      context.is_default_toolchain, kind);
  const std::string& text = dir.value();
  const std::string& build_dir = context.build_dir.value();
  // Dropping the leading "//" turns "//foo/bar/" into "gen/foo/bar/" for the gen area.
  if (dir.is_source_absolute()) {
    result.append(text, 2);
  } else if (!build_dir.empty() && text.starts_with(build_dir)) {
    // Serves a build directory outside the source tree: below "/tmp/out/", "/tmp/out/gen/x/" keeps
    // "gen/x/".
    result.append(text, build_dir.size());
  } else {
    // No separator is added because the text brings its own: "ABS_PATH/usr/include/".
    result.append("ABS_PATH");
    result.append(text);
  }
  return result;
}

SourceDir BuildDirRelativeToSourceDir(std::string_view rel,
                                      std::string_view build_dir) {
  std::string text(build_dir);
  text.append(rel);
  NormalizePathInPlace(&text);
  return SourceDir(text);
}

SourceDir BuildDirForScope(const BuildAreaContext& context, const Scope* scope,
                           BuildAreaKind kind) {
  std::string rel;
  // BuildSubdirForDir() would append the source directory even for ToolchainRoot, so the root
  // takes the bare prefix.
  if (kind == BuildAreaKind::ToolchainRoot) {
    rel = BuildDirPrefix(context.toolchain_name, context.is_default_toolchain,
                         kind);
  } else {
    rel = BuildSubdirForDir(context, scope->GetSourceDir(), kind);
  }
  return BuildDirRelativeToSourceDir(rel, context.build_dir.value());
}

bool CheckInOutputDir(std::string_view build_dir, std::string_view path,
                      const ParseNode* origin, Err* err) {
  // Compare the normalised form: "//out/Debug/../../x" starts with the build
  // directory's text but names a file outside it, and some callers write
  // such files during generation.
  std::string normalized(path);
  NormalizePathInPlace(&normalized);
  // build_dir is compared as given, so it must be normalised and end in '/'; with "//out/Debug",
  // the path "//out/Debug2/x" would match too.
  if (std::string_view(normalized).starts_with(build_dir)) return true;
  *err = Err(origin, "File is not inside output directory.",
             "The given file should be in the output directory. Normally you "
             "would specify\n\"$target_out_dir/foo\" or "
             "\"$target_gen_dir/foo\". I interpreted this as\n\"" +
                 std::string(path) + "\".");
  return false;
}
