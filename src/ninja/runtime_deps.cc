#include "ninja/runtime_deps.h"

#include <string>

#include "base/command_line.h"
#include "base/files/file_util.h"
#include "base/logging.h"
#include "base/string_util.h"
#include "lang/err.h"
#include "lang/file_writing.h"
#include "lang/filesystem_utils.h"
#include "lang/location.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "lang/value.h"
#include "model/build_settings.h"
#include "model/label.h"
#include "model/settings.h"
#include "model/target.h"
#include "run/builder.h"
#include "run/builder_record.h"
#include "run/loader.h"
#include "run/scheduler.h"
#include "run/trace.h"

namespace {

constexpr char kRuntimeDepsListFileSwitch[] = "runtime-deps-list-file";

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

// Writes one runtime-deps file unless it already holds `contents`.
bool WriteFileIfChanged(const std::string& path, const std::string& contents,
                        Err* err) {
  ScopedTrace trace(TraceItemType::FileWrite, path);
  return WriteFileWithErr(path, contents, err, ReplaceMode::kIfChanged);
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

  for (const LabelTargetPair& pair : target->data_deps())
    CollectRuntimeDeps(pair.ptr, true, deps, seen, found_files);

  if (type == OutputType::CreateBundle) {
    // The bundle directory stands for everything in it. A bundle without a
    // root directory has none to list.
    const SourceDir& root_dir = target->bundle_data().root_dir();
    if (!root_dir.is_null())
      AddRuntimeDep(root_dir.value(), target, deps, found_files);
    return;
  }

  for (const LabelTargetPair& pair : target->public_deps()) {
    if (FollowsLinkedDep(target, pair.ptr))
      CollectRuntimeDeps(pair.ptr, false, deps, seen, found_files);
  }
  for (const LabelTargetPair& pair : target->private_deps()) {
    if (FollowsLinkedDep(target, pair.ptr))
      CollectRuntimeDeps(pair.ptr, false, deps, seen, found_files);
  }
}

// static
bool RuntimeDepsWriter::WriteRuntimeDepsFiles(
    const BuildSettings* build_settings, const Builder& builder,
    const Loader& loader, const CommandLine& command_line, Err* err) {
  std::vector<WorkItem> work;
  std::string list_file =
      command_line.GetSwitchValue(kRuntimeDepsListFileSwitch);
  if (!list_file.empty()) {
    if (!CollectFromListFile(build_settings, list_file, builder,
                             loader.GetDefaultToolchain(), &work, err))
      return false;
  } else if (g_scheduler) {
    for (const Target* target : g_scheduler->GetWriteRuntimeDepsTargets())
      work.emplace_back(target->write_runtime_deps_output(), target);
  }

  for (const auto& [output_file, target] : work) {
    std::string path = SourcePathToSystemPath(
        SourceFile(build_settings->build_dir().value() + output_file.value())
            .value(),
        build_settings->root_path());

    std::vector<RuntimeDep> deps;
    std::map<const Target*, bool> seen;
    std::set<OutputFile> found_files;
    CollectRuntimeDeps(target, false, &deps, &seen, &found_files);

    std::string contents;
    for (const RuntimeDep& dep : deps) {
      contents += dep.file.value();
      contents += "\n";
    }
    if (!WriteFileIfChanged(path, contents, err)) return false;
  }
  return true;
}

// static
bool RuntimeDepsWriter::CollectFromListFile(const BuildSettings* build_settings,
                                            const std::string& list_file,
                                            const Builder& builder,
                                            const Label& default_toolchain,
                                            std::vector<WorkItem>* work,
                                            Err* err) {
  std::string contents;
  {
    ScopedTrace trace(TraceItemType::Load, list_file);
    std::string path = list_file.substr(0, list_file.find('\0'));
    if (!ReadWholeFile(path, &contents)) {
      *err = Err(Location(), "File for --runtime-deps-list-file doesn't exist.",
                 "The file given was \"" + list_file + "\"");
      return false;
    }
  }

  // Every line is checked before anything is appended, so that a bad line
  // leaves no partial list behind.
  std::vector<WorkItem> found;
  for (const std::string& line :
       SplitOnChar(contents, '\n', SplitWhitespace::kTrim, SplitEmpty::kKeep)) {
    if (line.empty()) continue;

    Label label = Label::Resolve(SourceDir("//"), build_settings->root_path(),
                                 default_toolchain, Value(nullptr, line), err);
    if (err->has_error()) return false;

    const BuilderRecord* record = builder.GetRecord(label);
    const Target* target =
        record && record->item() ? record->item()->AsTarget() : nullptr;
    if (!target) {
      *err = Err(Location(),
                 "The label \"" + label.GetUserVisibleName(true) +
                     "\" isn't a target.",
                 "When reading the line:\n  " + line +
                     "\nfrom the --runtime-deps-list-file=" + list_file);
      return false;
    }
    found.emplace_back(OutputFileForTarget(target), target);
  }
  work->insert(work->end(), found.begin(), found.end());
  return true;
}

// static
OutputFile RuntimeDepsWriter::OutputFileForTarget(const Target* target) {
  OutputFile result;
  if (target->output_type() == OutputType::SharedLibrary ||
      target->output_type() == OutputType::LoadableModule) {
    CHECK(!target->computed_outputs().empty());
    result = target->computed_outputs().front();
  } else {
    result = target->dependency_output_file();
  }
  result.value().append(".runtime_deps");
  return result;
}
