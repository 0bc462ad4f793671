#ifndef LANG_BUILD_AREA_H_
#define LANG_BUILD_AREA_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "lang/source_dir.h"

class Err;
class ParseNode;
class Scope;

// Where a toolchain's files go in the build directory, and the check that a
// path lies in it.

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

#endif  // LANG_BUILD_AREA_H_
