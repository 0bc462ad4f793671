#ifndef LANG_FILESYSTEM_UTILS_H_
#define LANG_FILESYSTEM_UTILS_H_

#include <string>
#include <string_view>
#include <vector>

#include "lang/source_dir.h"

// Arithmetic on path texts. "Separator" means '/' or '\' where an input may
// hold either; output texts always use '/'. `source_root` is the system path
// of the source tree's root ("/home/me/src"), possibly empty, in which case
// source-absolute paths are never turned into system paths.

// Whether `c` is a separator.
inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// Drops "." components, applies ".." components and collapses runs of
// separators into one '/'. A ".." directly below "//" leaves the source tree
// (the path becomes a system path under `source_root`), or is dropped when
// the root is empty; a ".." at "/" is dropped; leading ".." of a relative
// path stay.
void NormalizePathInPlace(std::string* path,
                          std::string_view source_root = std::string_view());

// Whether an absolute path (starting "/" or "//") is normal as written, with
// a trailing '/' or not: no empty, "." or ".." component and no '\\', so
// that normalising it changes nothing. Label directories nearly always are,
// and checking is cheaper than normalising a copy.
bool IsNormalAbsolutePath(std::string_view path);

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

// RelativeFilePath() of paths already split into components (as
// PathComponentViews() splits them), into `*out`: the way up from `from`
// past the components both share, then down to `to`; "." for the same path
// and "./" before a lone component. For many paths from one directory.
void JoinRelativePath(const std::vector<std::string_view>& from,
                      const std::vector<std::string_view>& to,
                      std::string* out);

// The directory without its trailing '/'; "/." for "/" and "//." for "//".
std::string DirStringWithoutSlash(const SourceDir& dir);

// The directory of the system path `path`: source-absolute when it lies in
// the tree at `source_root`, otherwise system-absolute.
SourceDir SourceDirForSystemPath(std::string_view source_root,
                                 std::string_view path);

// SourceDirForSystemPath() of the process's working directory.
SourceDir SourceDirForWorkingDir(std::string_view source_root);

#endif  // LANG_FILESYSTEM_UTILS_H_
