#include "model/runtime_deps.h"

#include "lang/filesystem_utils.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/build_settings.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/target_walk.h"

namespace {

bool HasOwnRuntimeOutputs(OutputType type) {
  return type == OutputType::Executable || type == OutputType::SharedLibrary ||
         type == OutputType::LoadableModule;
}

// Whether `dep`, a linked dependency of `target`, is followed: an executable
// is a program of its own, and an action runs a shared library at build
// time, not at the run time of whatever depends on the action.
bool FollowsLinkedDep(const Target* target, const Target* dep) {
  if (dep->output_type() == OutputType::Executable) return false;
  if (dep->output_type() == OutputType::SharedLibrary && target->IsAction())
    return false;
  return true;
}

}  // namespace

void AddRuntimeDep(const OutputFile& file, const Target* source,
                   std::vector<RuntimeDep>* deps,
                   std::set<OutputFile>* found_files) {
  if (!found_files->insert(file).second) return;
  deps->push_back(RuntimeDep{file, source});
}

void AddRuntimeDep(std::string_view path, const Target* source,
                   std::vector<RuntimeDep>* deps,
                   std::set<OutputFile>* found_files) {
  const BuildSettings* build_settings = source->settings()->build_settings();
  AddRuntimeDep(OutputFile(RebasePathString(path, build_settings->build_dir(),
                                            build_settings->root_path())),
                source, deps, found_files);
}

void CollectRuntimeDeps(const Target* target, bool is_data_dep,
                        std::vector<RuntimeDep>* deps,
                        std::map<const Target*, bool>* seen,
                        std::set<OutputFile>* found_files) {
  // A target first reached as a plain dependency is visited again when it
  // is later reached as data, which adds its action outputs.
  auto [entry, inserted] = seen->try_emplace(target, is_data_dep);
  if (!inserted) {
    if (entry->second || !is_data_dep) return;
    entry->second = true;
  }

  const OutputType type = target->output_type();
  if (HasOwnRuntimeOutputs(type)) {
    for (const OutputFile& output : target->runtime_outputs())
      AddRuntimeDep(output, target, deps, found_files);
  }

  for (const std::string& data : target->data())
    AddRuntimeDep(data, target, deps, found_files);

  if (is_data_dep && (type == OutputType::Copy || IsActionOutputType(type))) {
    std::vector<SourceFile> outputs;
    target->action_values().GetOutputsAsSourceFiles(target, &outputs);
    for (const SourceFile& output : outputs)
      AddRuntimeDep(output.value(), target, deps, found_files);
  }

  ForEachDep(target, DepKinds::kData, [&](const LabelTargetPair& pair) {
    CollectRuntimeDeps(pair.ptr, true, deps, seen, found_files);
  });

  if (type == OutputType::CreateBundle) {
    // The bundle directory stands for everything in it. A bundle without a
    // root directory has none to list.
    const SourceDir& root_dir = target->bundle_data().root_dir();
    if (!root_dir.is_null())
      AddRuntimeDep(root_dir.value(), target, deps, found_files);
    return;
  }

  ForEachDep(target, DepKinds::kLinked, [&](const LabelTargetPair& pair) {
    if (FollowsLinkedDep(target, pair.ptr))
      CollectRuntimeDeps(pair.ptr, false, deps, seen, found_files);
  });
}

std::vector<RuntimeDep> RuntimeDepsOf(const Target* target) {
  std::vector<RuntimeDep> deps;
  std::map<const Target*, bool> seen;
  std::set<OutputFile> found_files;
  CollectRuntimeDeps(target, false, &deps, &seen, &found_files);
  return deps;
}
