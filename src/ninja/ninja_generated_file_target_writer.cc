/*
 * Renders a target's value into its output file while the generator itself runs, then emits a
 * stamp statement for the target. The value is either the contents set on the target or a list
 * collected from metadata, and both take the same path through conversion and writing. Failures go
 * to the global scheduler instead of back to the caller.
 */
#include "ninja/ninja_generated_file_target_writer.h"

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/logging.h"
#include "lang/err.h"
#include "lang/file_writing.h"
#include "lang/filesystem_utils.h"
#include "lang/output_conversion.h"
#include "lang/output_file.h"
#include "lang/value.h"
#include "model/build_settings.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/target_walk.h"
#include "run/scheduler.h"
#include "run/trace.h"

namespace {

// Without a global scheduler there is no run to fail, and the error goes no further.
void Fail(const Err& err) {
  if (g_scheduler) g_scheduler->FailWithError(err);
}

}  // namespace

NinjaGeneratedFileTargetWriter::NinjaGeneratedFileTargetWriter(
    const Target* target, std::ostream& out)
    : NinjaTargetWriter(target, out) {}

NinjaGeneratedFileTargetWriter::~NinjaGeneratedFileTargetWriter() = default;

void NinjaGeneratedFileTargetWriter::Run() {
  GenerateFile();

  // The stamp is written whatever became of the file, so that dependents
  // still find the target; the run has failed already when it is stale.
  WriteStampOfDependencies();
}

void NinjaGeneratedFileTargetWriter::GenerateFile() {
  Value contents;
  // Only an unset value selects the metadata walk; contents set to an empty string or list are
  // still written as they are.
  if (target_->contents().type() != ValueType::kNone) {
    contents = target_->contents();
  } else {
    const SubstitutionList& outputs = target_->action_values().outputs;
    CHECK(outputs.list().size() == 1);
    // The value must already be a list, because the walk fills its list_value() in place.
    contents = Value(outputs.list()[0].origin(), ValueType::kList);
    std::set<const Target*> visited;
    Err err;
    if (!target_->WalkMetadata(target_->data_keys(), target_->walk_keys(),
                               target_->rebase(), true, &contents.list_value(),
                               &visited, &err)) {
      Fail(err);
      return;
    }
  }

  std::vector<SourceFile> outputs;
  target_->action_values().GetOutputsAsSourceFiles(target_, &outputs);
  CHECK(outputs.size() == 1);
  const SourceFile& output = outputs[0];
  std::string system_path = SourcePathToSystemPath(
      output.value(), settings_->build_settings()->root_path());

  ScopedTrace trace(TraceItemType::FileWrite, output.value());
  std::ostringstream rendered;
  Err err;
  WriteValueWithConversion(contents, rendered, target_->output_conversion(),
                           &err);
  // Returning before the write keeps half-rendered text off the disk.
  if (err.has_error()) {
    Fail(err);
    return;
  }

  std::string text = rendered.str();
  // An identical file is left untouched, so its modification time does not make dependents
  // rebuild.
  if (!WriteFileWithErr(system_path, text, &err, ReplaceMode::kIfChanged))
    Fail(err);
}
