/*
 * Works in two stages: it first gathers pairs of output file and target, then writes one text file
 * for each pair. The pairs come from the list file when the switch has a value, otherwise from the
 * targets the scheduler holds. Because gathering ends before writing starts, an error in the list
 * file leaves the disk untouched, while a failed write stops the loop at that pair.
 */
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
#include "model/runtime_deps.h"
#include "model/settings.h"
#include "model/target.h"
#include "run/builder.h"
#include "run/builder_record.h"
#include "run/loader.h"
#include "run/scheduler.h"
#include "run/trace.h"

namespace {

constexpr char kRuntimeDepsListFileSwitch[] = "runtime-deps-list-file";

// Writes one runtime-deps file unless it already holds `contents`.
bool WriteFileIfChanged(const std::string& path, const std::string& contents,
                        Err* err) {
  // Lives until the return, so the traced time includes the comparison with the old contents.
  ScopedTrace trace(TraceItemType::FileWrite, path);
  return WriteFileWithErr(path, contents, err, ReplaceMode::kIfChanged);
}

}  // namespace

// static
bool RuntimeDepsWriter::WriteRuntimeDepsFiles(
    const BuildSettings* build_settings, const Builder& builder,
    const Loader& loader, const CommandLine& command_line, Err* err) {
  std::vector<WorkItem> work;
  std::string list_file =
      command_line.GetSwitchValue(kRuntimeDepsListFileSwitch);
  // A switch given with an empty value takes the same path as no switch at all.
  if (!list_file.empty()) {
    if (!CollectFromListFile(build_settings, list_file, builder,
                             loader.GetDefaultToolchain(), &work, err))
      return false;
  } else if (g_scheduler) {
    // Without a scheduler there is nothing to gather, and the call succeeds with no file written.
    for (const Target* target : g_scheduler->GetWriteRuntimeDepsTargets())
      work.emplace_back(target->write_runtime_deps_output(), target);
  }

  for (const auto& [output_file, target] : work) {
    // The output file is relative to the build directory: with //out/Debug/, "main.deps" becomes
    // //out/Debug/main.deps and then a path below the root path.
    std::string path = SourcePathToSystemPath(
        SourceFile(build_settings->build_dir().value() + output_file.value())
            .value(),
        build_settings->root_path());

    std::string contents;
    // The last entry ends in a newline too. A target with no runtime dependencies gives an empty
    // string, and its file is still written.
    for (const RuntimeDep& dep : RuntimeDepsOf(target)) {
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
    // When the name holds no NUL, find gives npos and substr keeps the whole string.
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
  // Trimming turns a line of blanks into an empty one, which the check below skips together with
  // the truly empty lines.
  for (const std::string& line :
       SplitOnChar(contents, '\n', SplitWhitespace::kTrim, SplitEmpty::kKeep)) {
    if (line.empty()) continue;

    // Labels resolve from the source root, whatever directory the list file is in. The value has
    // no parse node, as the line comes from no build file.
    Label label = Label::Resolve(SourceDir("//"), build_settings->root_path(),
                                 default_toolchain, Value(nullptr, line), err);
    if (err->has_error()) return false;

    const BuilderRecord* record = builder.GetRecord(label);
    // A record can exist without an item, and an item can be something other than a target, such
    // as a config. These cases and a missing record all end as null and share one error.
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
    // Duplicates are kept: a label listed twice is written twice, and the second write finds the
    // file unchanged.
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
    // Calling front() on an empty vector is undefined, so a library without outputs must stop
    // here.
    CHECK(!target->computed_outputs().empty());
    result = target->computed_outputs().front();
  } else {
    result = target->dependency_output_file();
  }
  // Appends to the local copy, so the target's own output name stays as it was: "libshared.so"
  // becomes "libshared.so.runtime_deps".
  result.value().append(".runtime_deps");
  return result;
}
