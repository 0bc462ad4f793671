#ifndef IDE_XCODE_WRITER_H_
#define IDE_XCODE_WRITER_H_

#include <string>

class BuildSettings;
class Builder;
class EnvVars;
class Err;

// What gen's switches say about the Xcode project; each is empty when its
// switch is absent.
struct XcodeWriterOptions {
  // --workspace: the workspace's base name ("all" when empty).
  std::string workspace_name;
  // --root-target: the Ninja target that "All" builds (Ninja's defaults
  // when empty).
  std::string root_target_name;
  // --ninja-executable: the program the scripts run ("ninja" when empty).
  std::string ninja_executable;
  // --ninja-extra-args: added to every Ninja command line as it stands.
  std::string ninja_extra_args;
  // --filters: ";"-separated label patterns that limit the targets that
  // become Xcode targets.
  std::string dir_filters_string;
};

// Writes products.xcodeproj/project.pbxproj and
// <workspace>.xcworkspace/contents.xcworkspacedata into the build directory,
// each only when its text changed. Main thread, after the graph is
// resolved. False with `err` set on failure.
bool WriteXcodeFiles(const BuildSettings& build_settings,
                     const Builder& builder, const XcodeWriterOptions& options,
                     Err* err);

// The script of a build phase that builds `target_name` (everything Ninja
// builds by default when empty) with Ninja in the build directory, under a
// fresh environment that keeps a few variables of `env`.
std::string BuildNinjaScript(const std::string& target_name,
                             const std::string& ninja_executable,
                             const std::string& ninja_extra_args,
                             const EnvVars& env);

#endif  // IDE_XCODE_WRITER_H_
