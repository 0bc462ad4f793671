/*
 * Turns an action target into Ninja text: a rule that runs the script, build statements that use
 * the rule, and a stamp that stands for the whole target. Run() keeps that order, because the
 * statements name the rule and the stamp lists the outputs that the statements collect. What holds
 * for the whole target goes into the rule, while values that differ by source are set as variables
 * under each statement. Text goes to out_ as it is made, so the order of calls is the order of the
 * output.
 */
#include "ninja/ninja_action_target_writer.h"

#include <ostream>

#include "model/build_path_writer.h"
#include "model/build_settings.h"
#include "model/escape.h"
#include "model/pool.h"
#include "model/settings.h"
#include "model/substitution_writer.h"
#include "model/target.h"
#include "model/target_walk.h"
#include "model/tool.h"
#include "model/toolchain.h"
#include "ninja/ninja_utils.h"

namespace {

// Per-source variable values, which the command quotes where it uses them.
EscapeOptions SourceOptions() {
  EscapeOptions options = EscapeOptionsFor(EscapingMode::NinjaCommand);
  options.inhibit_quoting = true;
  return options;
}

}  // namespace

NinjaActionTargetWriter::NinjaActionTargetWriter(const Target* target,
                                                 std::ostream& out)
    : NinjaTargetWriter(target, out) {}

NinjaActionTargetWriter::~NinjaActionTargetWriter() = default;

// The toolchain in the label keeps the rules apart when one target is built in two toolchains.
// //foo:a in //toolchain:default gives __foo_a___toolchain_default__rule.
std::string NinjaActionTargetWriter::RuleName(const Target* target) {
  return RuleNameStemForLabel(target->label()) + "_rule";
}

void NinjaActionTargetWriter::Run() {
  std::string rule_name = RuleName(target_);
  WriteRule(rule_name);

  std::vector<const Target*> extra_hard_deps;
  ForEachDep(target_, DepKinds::kLinked, [&](const LabelTargetPair& pair) {
    extra_hard_deps.push_back(pair.ptr);
  });
  // Counts the build statements that will list input_deps: three sources make 3 for an
  // action_foreach, while an action has one statement however many sources it has.
  size_t num_stamp_uses = target_->output_type() == OutputType::ActionForeach
                              ? target_->sources().size()
                              : 1;
  std::vector<OutputFile> input_deps =
      WriteInputDepsStamp(extra_hard_deps, num_stamp_uses);
  out_ << "\n";

  std::vector<OutputFile> output_files;
  if (target_->output_type() == OutputType::ActionForeach)
    WriteForeachStatements(rule_name, input_deps, &output_files);
  else
    WriteActionStatement(rule_name, input_deps, &output_files);
  out_ << "\n";

  // Has to follow the statements, which fill output_files. Data dependencies are passed here and
  // not to the script's statements, so the script does not wait for them.
  WriteTargetStamp(output_files, DependencyOutputs(target_, DepKinds::kData));
}

void NinjaActionTargetWriter::WriteRule(const std::string& rule_name) {
  const ActionValues& values = target_->action_values();
  out_ << "rule " << rule_name << "\n";

  if (!values.response_file_contents.list().empty()) {
    out_ << "  rspfile = " << rule_name;
    if (!target_->sources().empty()) out_ << ".$unique_name";
    out_ << ".rsp\n";
    out_ << "  rspfile_content =";
    // Each pattern is one shell word, as in the command.
    const EscapeOptions word = EscapeOptionsFor(EscapingMode::NinjaCommand);
    for (const SubstitutionPattern& pattern :
         values.response_file_contents.list()) {
      out_ << " ";
      WritePatternWithNinjaVariables(pattern, word, out_);
    }
    out_ << "\n";
  }

  WriteScriptCommand(values.script, values.args);

  // A "$" in a target name would start a Ninja variable.
  out_ << "  description = ACTION ";
  EscapeStringToStream(out_, target_->label().GetUserVisibleName(true),
                       EscapeOptionsFor(EscapingMode::NinjaRawCommand));
  out_ << "\n";
  // Ninja looks at the outputs again after the script has run, and does not rebuild what depends
  // on an output the script left untouched.
  out_ << "  restat = 1\n";

  const Tool* action_tool = target_->toolchain()->GetTool(Tool::kToolAction);
  // The toolchain may have no action tool, or one without a pool; the rule then gets no pool line.
  // A pool of the target's own is written on the statement instead, see WritePool().
  if (action_tool && action_tool->pool().ptr) {
    out_ << "  pool = "
         << action_tool->pool().ptr->GetNinjaName(
                settings_->default_toolchain_label())
         << "\n";
  }
}

void NinjaActionTargetWriter::WriteForeachStatements(
    const std::string& rule_name, const std::vector<OutputFile>& input_deps,
    std::vector<OutputFile>* output_files) {
  const ActionValues& values = target_->action_values();
  const BuildSettings* build_settings = settings_->build_settings();
  bool has_rsp = !values.response_file_contents.list().empty();

  const std::vector<SourceFile>& sources = target_->sources();
  for (size_t i = 0; i < sources.size(); ++i) {
    std::vector<OutputFile> outputs;
    ExpandListForSourceAsOutputs(target_, settings_, values.outputs, sources[i],
                                 &outputs);
    out_ << "build";
    WriteFileList(outputs);
    output_files->insert(output_files->end(), outputs.begin(), outputs.end());

    // The source is the one explicit input, so ${in} in the shared command expands to just this
    // file; the script and other inputs come after "|" and stay out of ${in}.
    out_ << ": " << rule_name << " ";
    path_writer_.WritePath(out_, sources[i].value());
    WriteInputDepsAndNewline(input_deps);

    // Statements of one rule can run in parallel. The index makes the response file name differ
    // for each source, so they do not overwrite each other's file.
    if (has_rsp) out_ << "  unique_name = " << i << "\n";

    // The rule is shared, so its per-source placeholders are Ninja variables that get their values
    // here: //foo/one.idl sets source_name_part to "one".
    WriteSourceVariableLines(target_, settings_, sources[i],
                             values.args.required_types(), SourceOptions(),
                             out_);
    WriteSourceVariableLines(target_, settings_, sources[i],
                             values.response_file_contents.required_types(),
                             SourceOptions(), out_);

    if (!values.depfile.empty()) {
      // Expanded per source, as the path may contain parts of the source name:
      // {{target_gen_dir}}/{{source_name_part}}.d becomes gen/foo/one.d for //foo/one.idl.
      SourceFile depfile = ExpandPatternForSource(target_, settings_,
                                                  values.depfile, sources[i]);
      out_ << "  depfile = ";
      path_writer_.WriteEscaped(out_,
                                OutputFile(build_settings->build_dir(),
                                           build_settings->root_path(), depfile)
                                    .value());
      out_ << "\n";
    }
    WritePool();
  }
}

void NinjaActionTargetWriter::WriteActionStatement(
    const std::string& rule_name, const std::vector<OutputFile>& input_deps,
    std::vector<OutputFile>* output_files) {
  const ActionValues& values = target_->action_values();
  const BuildSettings* build_settings = settings_->build_settings();

  std::vector<OutputFile> outputs;
  PatternsToOutputFiles(settings_, values.outputs, &outputs);
  out_ << "build";
  WriteFileList(outputs);
  output_files->insert(output_files->end(), outputs.begin(), outputs.end());

  // No explicit input is written: the sources of an action are among input_deps, after "|", so a
  // change to one reruns the script but ${in} stays empty.
  out_ << ": " << rule_name;
  WriteInputDepsAndNewline(input_deps);

  if (!values.depfile.empty()) {
    // The statement belongs to no single source, so an empty one is passed; a target-wide pattern
    // such as {{target_gen_dir}}/a.d expands without it.
    SourceFile depfile = ExpandPatternForSource(target_, settings_,
                                                values.depfile, SourceFile());
    out_ << "  depfile = ";
    path_writer_.WriteEscaped(out_,
                              OutputFile(build_settings->build_dir(),
                                         build_settings->root_path(), depfile)
                                  .value());
    out_ << "\n";
  }
  WritePool();
}

void NinjaActionTargetWriter::WriteInputDepsAndNewline(
    const std::vector<OutputFile>& input_deps) {
  WriteDependencyList(" |", input_deps);
  out_ << "\n";
}

// A variable on a build statement takes precedence over the same one in its rule, so this pool
// replaces the one that WriteRule() took from the toolchain's action tool.
void NinjaActionTargetWriter::WritePool() {
  const Pool* pool = target_->action_values().pool.ptr;
  if (!pool) return;
  out_ << "  pool = "
       << pool->GetNinjaName(settings_->default_toolchain_label()) << "\n";
}
