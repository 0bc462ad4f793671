#ifndef LANG_FILESYSTEM_UTILS_H_
#define LANG_FILESYSTEM_UTILS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "base/files/file_replace.h"
#include "lang/source_dir.h"

class Err;
class ParseNode;
class Scope;

// Arithmetic on path texts. "Separator" means '/' or '\' where an input may
// hold either; output texts always use '/'. `source_root` is the system path
// of the source tree's root ("/home/me/src"), possibly empty, in which case
// source-absolute paths are never turned into system paths.

// Drops "." components, applies ".." components and collapses runs of
// separators into one '/'. A ".." directly below "//" leaves the source tree
// (the path becomes a system path under `source_root`), or is dropped when
// the root is empty; a ".." at "/" is dropped; leading ".." of a relative
// path stay.
void NormalizePathInPlace(std::string* path,
                          std::string_view source_root = std::string_view());

// Resolves `input` against `current_dir` into a normalised source-absolute or
// system-absolute text; a directory (`as_file` false) ends in '/'. Relative
// inputs are resolved in the file system, so ".." may leave the source tree.
std::string ResolveAgainstDir(std::string_view input,
                              std::string_view current_dir, bool as_file,
                              std::string_view source_root);

// When the system path `path` lies in the tree at `source_root`, sets `out`
// to its "//" form and returns true; otherwise empties `out` and returns
// false.
bool SourceAbsoluteIfUnderRoot(std::string_view source_root,
                               std::string_view path, std::string* out);

// The file-system form of a source-absolute or system-absolute path: "//"
// becomes the root, and a drive path "/C:/x" loses its leading slash.
std::string SourcePathToSystemPath(std::string_view path,
                                   std::string_view source_root);

// `path` relative to the directory `dir` (both in the same absolute form,
// `dir` ending in a separator); "." when they are the same.
std::string MakeRelativePath(std::string_view path, std::string_view dir);

// `path` relative to `dest_dir`, comparing both in the file system unless
// both are source-absolute.
std::string RebasePathString(std::string_view path, const SourceDir& dest_dir,
                             std::string_view source_root);

// The relative path from the system directory `from` to the system path
// `to`, component by component.
std::string RelativeFilePath(std::string_view from, std::string_view to);

// The directory without its trailing '/'; "/." for "/" and "//." for "//".
std::string DirStringWithoutSlash(const SourceDir& dir);

// The directory of the system path `path`: source-absolute when it lies in
// the tree at `source_root`, otherwise system-absolute.
SourceDir SourceDirForSystemPath(std::string_view source_root,
                                 std::string_view path);

// SourceDirForSystemPath() of the process's working directory.
SourceDir SourceDirForWorkingDir(std::string_view source_root);

// The areas of a toolchain's output directory.
enum class BuildAreaKind : int32_t {
  ToolchainRoot = 0,  // The toolchain's output directory itself.
  Gen = 1,            // "gen/": generated files.
  Obj = 2,            // "obj/": object files and target outputs.
};

// What the build-directory layout depends on, taken from a toolchain's
// settings: the build directory, the toolchain label's name and whether that
// toolchain is the default one. The name must outlive the context.
struct BuildAreaContext {
  SourceDir build_dir;
  std::string_view toolchain_name;
  bool is_default_toolchain = false;
};

// The build-directory-relative prefix of a toolchain's area: empty for the
// default toolchain's root, else "<toolchain name>/", then "gen/" or "obj/".
std::string BuildDirPrefix(std::string_view toolchain_name,
                           bool is_default_toolchain, BuildAreaKind kind);

// The build-directory-relative directory (ending in '/') that mirrors `dir`
// in the given area; directories outside the source tree and the build
// directory go below "ABS_PATH".
std::string BuildSubdirForDir(const BuildAreaContext& context,
                              const SourceDir& dir, BuildAreaKind kind);

// The build directory joined with the build-directory-relative directory
// `rel`, normalised.
SourceDir BuildDirRelativeToSourceDir(std::string_view rel,
                                      std::string_view build_dir);

// The directory in the build directory that mirrors the scope's current
// source directory in the given area (the toolchain's own output directory
// for ToolchainRoot).
SourceDir BuildDirForScope(const BuildAreaContext& context, const Scope* scope,
                           BuildAreaKind kind);

// True when `path`, with "." and ".." resolved, lies in `build_dir`;
// otherwise sets `err` at `origin` and returns false.
bool CheckInOutputDir(std::string_view build_dir, std::string_view path,
                      const ParseNode* origin, Err* err);

// True when the file at `path` exists and holds exactly `data`.
bool FileContentsEqual(std::string_view path, std::string_view data);

// Makes the file at `path` hold `data` through ReplaceFile(), so that it is
// never left cut short: the text goes to a file beside it that is renamed
// over it, missing directories are made, and with ReplaceMode::kIfChanged a
// file that already holds `data` is left alone. On failure returns false
// with `err` (optional) naming the file, or the directory that could not be
// made, and the cause; the previous file then stays as it was. `*written`
// (optional) says whether the file was written.
bool WriteFileWithErr(std::string_view path, std::string_view data, Err* err,
                      ReplaceMode mode = ReplaceMode::kAlways,
                      bool* written = nullptr);

// Commits the streamed write of the file at `path`, reporting a failure in
// `err` (optional) as WriteFileWithErr() does.
bool CommitFileWithErr(StreamedFileReplace* file, std::string_view path,
                       Err* err, bool* written = nullptr);

// "Foo" for "Foo.framework"; empty for any text with a separator or with
// another extension.
std::string_view FrameworkNameFromFile(std::string_view text);

#endif  // LANG_FILESYSTEM_UTILS_H_
