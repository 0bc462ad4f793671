#ifndef MODEL_RUNTIME_DEPS_H_
#define MODEL_RUNTIME_DEPS_H_

#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "lang/output_file.h"

class Target;

// What a target needs at run time, as the runtime-deps files and `desc`
// list it.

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

// The whole list for `target`, which is not reached through data_deps.
std::vector<RuntimeDep> RuntimeDepsOf(const Target* target);

#endif  // MODEL_RUNTIME_DEPS_H_
