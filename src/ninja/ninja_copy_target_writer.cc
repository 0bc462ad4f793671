/*
 * Turns a copy target into Ninja text: one build statement per source, then a stamp over the
 * copied files. Run makes sure that both tools exist before it writes, so a target that lacks one
 * leaves the stream untouched. It then writes the variables the tools need, the input
 * dependencies, the copies and the stamp. That order matters, because the copies name what the
 * dependency step returns and the stamp names the copies.
 */
#include "ninja/ninja_copy_target_writer.h"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "base/logging.h"
#include "lang/err.h"
#include "lang/location.h"
#include "lang/output_file.h"
#include "model/build_settings.h"
#include "model/settings.h"
#include "model/substitution_writer.h"
#include "model/target.h"
#include "model/tool.h"
#include "model/toolchain.h"
#include "ninja/ninja_utils.h"
#include "run/scheduler.h"

namespace {

void ReportMissingTool(const Target* target, const char* tool_name) {
  Err err(Location(), "Copy tool not defined",
          "The toolchain " +
              target->toolchain()->label().GetUserVisibleName(false) +
              "\n used by target " + target->label().GetUserVisibleName(false) +
              "\n doesn't define a \"" + tool_name + "\" tool.");
  if (g_scheduler) g_scheduler->FailWithError(err);
}

}  // namespace

NinjaCopyTargetWriter::NinjaCopyTargetWriter(const Target* target,
                                             std::ostream& out)
    : NinjaTargetWriter(target, out) {}

NinjaCopyTargetWriter::~NinjaCopyTargetWriter() = default;

void NinjaCopyTargetWriter::Run() {
  const Tool* copy_tool = target_->toolchain()->GetTool(Tool::kToolCopy);
  if (!copy_tool) {
    ReportMissingTool(target_, Tool::kToolCopy);
    return;
  }
  const Tool* stamp_tool = target_->toolchain()->GetTool(Tool::kToolStamp);
  if (!stamp_tool) {
    ReportMissingTool(target_, Tool::kToolStamp);
    return;
  }

  // set_union needs both ranges sorted by SubstitutionTypeLess. A type that both tools use comes
  // out once, so its variable is written once.
  SubstitutionTypes required;
  std::set_union(
      copy_tool->required_types().begin(), copy_tool->required_types().end(),
      stamp_tool->required_types().begin(), stamp_tool->required_types().end(),
      std::back_inserter(required), SubstitutionTypeLess);
  WriteCommonVariables(required);

  const SubstitutionList& outputs = target_->action_values().outputs;
  // The single pattern is expanded once per source below, which gives each copy statement exactly
  // one output.
  CHECK(outputs.list().size() == 1);
  const SubstitutionPattern& output_pattern = outputs.list()[0];

  // This may write a stamp statement of its own, so it runs before the first copy. The source
  // count tells it how many statements will share the result.
  std::vector<OutputFile> input_deps =
      WriteInputDepsStamp({}, target_->sources().size());

  const BuildSettings* build_settings = settings_->build_settings();
  std::string rule = ToolchainRulePrefix(settings_) + Tool::kToolCopy;
  std::vector<OutputFile> copies;
  for (const SourceFile& source : target_->sources()) {
    SourceFile output =
        ExpandPatternForSource(target_, settings_, output_pattern, source);
    copies.emplace_back(build_settings->build_dir(),
                        build_settings->root_path(), output);

    out_ << "build ";
    path_writer_.WriteEscaped(out_, copies.back().value());
    out_ << ": " << rule << " ";
    path_writer_.WritePath(out_, source.value());
    WriteDependencyList(" ||", input_deps);
    out_ << "\n";
  }
  out_ << "\n";

  // Without sources the list is empty and the stamp is written with no inputs.
  WriteTargetStamp(copies, {});
}
