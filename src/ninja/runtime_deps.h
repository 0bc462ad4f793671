#ifndef NINJA_RUNTIME_DEPS_H_
#define NINJA_RUNTIME_DEPS_H_

#include <map>
#include <set>
#include <string>
#include <string_view>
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

// One file a target needs at run time, relative to the build directory, and
// the target that brought it in.
struct RuntimeDep {
  OutputFile file;
  const Target* source = nullptr;
};

// Appends to `deps` what `target` needs at run time: its own runtime outputs
// (for an executable, shared library or loadable module), its data, the
// outputs of copies and actions reached through data_deps, the bundle
// directory of a create_bundle, and what its dependencies need in turn.
// `is_data_dep` tells whether `target` was reached through data_deps.
// `seen` records the visited targets (true when visited as data) and
// `found_files` the files already listed. Start with `is_data_dep` false and
// all three empty.
void CollectRuntimeDeps(const Target* target, bool is_data_dep,
                        std::vector<RuntimeDep>* deps,
                        std::map<const Target*, bool>* seen,
                        std::set<OutputFile>* found_files);

// Lists `file` as brought in by `source` unless it is listed already.
void AddRuntimeDep(const OutputFile& file, const Target* source,
                   std::vector<RuntimeDep>* deps,
                   std::set<OutputFile>* found_files);
// The same for a source-absolute or system-absolute path, which is first
// made relative to the build directory.
void AddRuntimeDep(std::string_view path, const Target* source,
                   std::vector<RuntimeDep>* deps,
                   std::set<OutputFile>* found_files);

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
