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
  // The walk keeps its own stack, since a chain of dependencies may be far
  // deeper than the call stack. Work is taken from the back, so each
  // target's pieces are pushed in reverse: its data_deps come first, then
  // its bundle directory or its linked dependencies, as a depth-first walk
  // reaches them.
  struct Step {
    const Target* target;
    bool is_data_dep;
    // Lists the bundle directory of `target` instead of visiting it.
    bool bundle_dir;
  };
  std::vector<Step> stack = {{target, is_data_dep, false}};
  std::vector<const Target*> linked;
  while (!stack.empty()) {
    const Step step = stack.back();
    stack.pop_back();
    const Target* current = step.target;

    if (step.bundle_dir) {
      // The bundle directory stands for everything in it. A bundle without
      // a root directory has none to list.
      const SourceDir& root_dir = current->bundle_data().root_dir();
      if (!root_dir.is_null())
        AddRuntimeDep(root_dir.value(), current, deps, found_files);
      continue;
    }

    // A target first reached as a plain dependency is visited again when it
    // is later reached as data, which adds its action outputs.
    auto [entry, inserted] = seen->try_emplace(current, step.is_data_dep);
    if (!inserted) {
      if (entry->second || !step.is_data_dep) continue;
      entry->second = true;
    }

    const OutputType type = current->output_type();
    if (HasOwnRuntimeOutputs(type)) {
      for (const OutputFile& output : current->runtime_outputs())
        AddRuntimeDep(output, current, deps, found_files);
    }

    for (const std::string& data : current->data())
      AddRuntimeDep(data, current, deps, found_files);

    if (step.is_data_dep &&
        (type == OutputType::Copy || IsActionOutputType(type))) {
      std::vector<SourceFile> outputs;
      current->action_values().GetOutputsAsSourceFiles(current, &outputs);
      for (const SourceFile& output : outputs)
        AddRuntimeDep(output.value(), current, deps, found_files);
    }

    if (type == OutputType::CreateBundle) {
      stack.push_back({current, false, true});
    } else {
      linked.clear();
      ForEachDep(current, DepKinds::kLinked, [&](const LabelTargetPair& pair) {
        if (FollowsLinkedDep(current, pair.ptr)) linked.push_back(pair.ptr);
      });
      for (auto it = linked.rbegin(); it != linked.rend(); ++it)
        stack.push_back({*it, false, false});
    }
    const LabelTargetVector& data_deps = current->data_deps();
    for (auto it = data_deps.rbegin(); it != data_deps.rend(); ++it)
      stack.push_back({it->ptr, true, false});
  }
}

std::vector<RuntimeDep> RuntimeDepsOf(const Target* target) {
  std::vector<RuntimeDep> deps;
  std::map<const Target*, bool> seen;
  std::set<OutputFile> found_files;
  CollectRuntimeDeps(target, false, &deps, &seen, &found_files);
  return deps;
}
