#ifndef NINJA_RUNTIME_DEPS_H_
#define NINJA_RUNTIME_DEPS_H_

#include <string>
#include <utility>
#include <vector>

#include "lang/output_file.h"

class Builder;
class BuildSettings;
class CommandLine;
class Err;
class Label;
class Loader;
class Target;

// Writes the runtime-deps files after the Ninja files: one for each target
// named in the file of --runtime-deps-list-file or, without that switch, one
// for each target that sets write_runtime_deps. Main thread only.
class RuntimeDepsWriter {
 public:
  // A runtime-deps file to write (relative to the build directory) and the
  // target whose runtime dependencies it lists.
  using WorkItem = std::pair<OutputFile, const Target*>;

  // Writes every file `command_line` asks for, each only when its contents
  // changed. The default toolchain comes from `loader`, the targets from
  // `builder` and the run's scheduler. False with `err` set on the first
  // failure; files written before it stay.
  static bool WriteRuntimeDepsFiles(const BuildSettings* build_settings,
                                    const Builder& builder,
                                    const Loader& loader,
                                    const CommandLine& command_line, Err* err);

  // Reads the labels of the list file `list_file` (one per line, blank
  // lines skipped, `default_toolchain` unless a line names one) and appends
  // a work item for each. False with `err` set when the file cannot be read
  // or a line names no target; nothing is appended then.
  static bool CollectFromListFile(const BuildSettings* build_settings,
                                  const std::string& list_file,
                                  const Builder& builder,
                                  const Label& default_toolchain,
                                  std::vector<WorkItem>* work, Err* err);

  // "<output>.runtime_deps": after the first computed output of a shared
  // library or loadable module, after the dependency output of any other
  // target.
  static OutputFile OutputFileForTarget(const Target* target);
};

#endif  // NINJA_RUNTIME_DEPS_H_
