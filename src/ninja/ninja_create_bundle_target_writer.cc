/*
 * Turns a create_bundle target into Ninja text. Run checks the tools, then calls the steps in a
 * fixed order: shared input dependencies, signing rule, copies, asset catalog, signing statement,
 * target stamp and the phony name of the bundle. One list of output files passes through these
 * steps: the copy and catalog steps add to it, the signing step reads it as input and puts its own
 * outputs in its place, and the stamp depends on what is left. Moving a step therefore changes
 * what is signed or stamped.
 */
#include "ninja/ninja_create_bundle_target_writer.h"

#include <ostream>

#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/location.h"
#include "lang/source_file.h"
#include "model/build_path_writer.h"
#include "model/build_settings.h"
#include "model/bundle_data.h"
#include "model/escape.h"
#include "model/settings.h"
#include "model/substitution_writer.h"
#include "model/target.h"
#include "model/target_outputs.h"
#include "model/target_walk.h"
#include "model/tool.h"
#include "model/toolchain.h"
#include "ninja/ninja_utils.h"
#include "run/scheduler.h"

namespace {

// A partial Info.plist alone also counts, so the compile tool is demanded even where the plist
// will merely be stamped. Run and WriteCompileAssetsCatalog share this test, so the tool check
// covers whatever that step writes.
bool NeedsAssetCatalogCompiler(const BundleData& bundle_data) {
  return !bundle_data.assets_catalog_sources().empty() ||
         !bundle_data.partial_info_plist().is_null();
}

}  // namespace

NinjaCreateBundleTargetWriter::NinjaCreateBundleTargetWriter(
    const Target* target, std::ostream& out)
    : NinjaTargetWriter(target, out) {}

NinjaCreateBundleTargetWriter::~NinjaCreateBundleTargetWriter() = default;

std::string NinjaCreateBundleTargetWriter::CodeSigningRuleName(
    const Target* target) {
  // The stem comes from the full label, toolchain included: //baz:bar in //toolchain:default gives
  // __baz_bar___toolchain_default__code_signing_rule. This keeps the rules of one bundle built in
  // two toolchains apart.
  return RuleNameStemForLabel(target->label()) + "_code_signing_rule";
}

void NinjaCreateBundleTargetWriter::Run() {
  const BundleData& bundle_data = target_->bundle_data();
  const Toolchain* toolchain = target_->toolchain();

  // Checked before anything is written, so that a failed target leaves no
  // half-written statements behind.
  const char* required_tools[] = {Tool::kToolCopyBundleData, Tool::kToolStamp,
                                  Tool::kToolCompileXCAssets};
  // The catalog compiler stands last in the array, so a count of 2 leaves it out for bundles that
  // don't need it. A new tool that is always required has to go before it.
  size_t required_count = NeedsAssetCatalogCompiler(bundle_data) ? 3 : 2;
  for (size_t i = 0; i < required_count; ++i) {
    if (!toolchain->GetTool(required_tools[i])) {
      FailWithMissingBundleTool(required_tools[i], target_);
      return;
    }
  }

  // Copies, the catalog, the signing inputs and the target stamp all carry
  // the same inputs.
  std::vector<OutputFile> order_only_deps = WriteInputDepsStamp({}, 4);

  std::string code_signing_rule_name;
  // Ninja must have read a rule before a statement uses it, so the rule comes first. It is written
  // for any script, even when the signing statement is left out below for want of outputs.
  if (!bundle_data.code_signing_script().is_null()) {
    code_signing_rule_name = CodeSigningRuleName(target_);
    WriteCodeSigningRule(code_signing_rule_name);
  }

  std::vector<OutputFile> output_files;
  WriteCopyStatements(order_only_deps, &output_files);
  WriteCompileAssetsCatalog(order_only_deps, &output_files);
  // A signing step without outputs could never be triggered, and a build
  // statement without outputs is not valid Ninja.
  if (!bundle_data.code_signing_script().is_null() &&
      !bundle_data.code_signing_outputs().list().empty()) {
    WriteCodeSigningStatements(code_signing_rule_name, order_only_deps,
                               &output_files);
  }

  // Data dependencies join the list after the other steps have used it. They order the target's
  // stamp, but the copies, the catalog and the signing don't wait for them.
  for (const OutputFile& dep : DependencyOutputs(target_, DepKinds::kData))
    order_only_deps.push_back(dep);
  WriteTargetStamp(output_files, order_only_deps);

  // Without a root directory there is no bundle directory to name; an empty
  // output would make the whole Ninja file unreadable.
  if (bundle_data.root_dir().is_null()) return;
  const BuildSettings* build_settings = settings_->build_settings();
  out_ << "build ";
  // DirAsSourceFile drops the trailing slash, so //out/Debug/bar.bundle/ is named bar.bundle in
  // the statement.
  path_writer_.WriteEscaped(
      out_, RebasePathString(DirAsSourceFile(bundle_data.root_dir()).value(),
                             build_settings->build_dir(),
                             build_settings->root_path()));
  out_ << ": phony ";
  // The phony statement points at the stamp, so asking Ninja for the bundle directory builds
  // everything the stamp depends on.
  path_writer_.WriteEscaped(out_, target_->dependency_output_file().value());
  out_ << "\n";
}

void NinjaCreateBundleTargetWriter::WriteCodeSigningRule(
    const std::string& rule_name) {
  const BundleData& bundle_data = target_->bundle_data();
  out_ << "rule " << rule_name << "\n";
  WriteScriptCommand(bundle_data.code_signing_script(),
                     bundle_data.code_signing_args());
  // A description is expanded by Ninja like a command, so a "$" in the label has to be escaped.
  out_ << "  description = CODE SIGNING ";
  EscapeStringToStream(out_, target_->label().GetUserVisibleName(true),
                       EscapeOptionsFor(EscapingMode::NinjaRawCommand));
  out_ << "\n";
  // With restat Ninja looks at the outputs again after the command and skips dependents if the
  // script left them unchanged.
  out_ << "  restat = 1\n";
  out_ << "\n";
}

void NinjaCreateBundleTargetWriter::WriteCopyStatements(
    const std::vector<OutputFile>& order_only_deps,
    std::vector<OutputFile>* output_files) {
  const BundleData& bundle_data = target_->bundle_data();
  const BuildSettings* build_settings = settings_->build_settings();
  std::string rule = ToolchainRulePrefix(settings_) + Tool::kToolCopyBundleData;

  for (const BundleFileRule& file_rule : bundle_data.file_rules()) {
    for (const SourceFile& source : file_rule.sources()) {
      // The same expansion succeeded when the target resolved; a failure
      // there ended the run before any writer ran.
      SourceFile expanded;
      Err err;
      file_rule.ApplyPatternToSource(settings_, target_, bundle_data, source,
                                     &expanded, &err);
      output_files->emplace_back(build_settings->build_dir(),
                                 build_settings->root_path(), expanded);

      out_ << "build ";
      // An OutputFile is already relative to the build directory and needs escaping alone. The
      // source below is a path such as //foo/a.txt, which WritePath also rebases, here to
      // ../../foo/a.txt.
      path_writer_.WriteEscaped(out_, output_files->back().value());
      out_ << ": " << rule << " ";
      path_writer_.WritePath(out_, source.value());
      WriteDependencyList(" ||", order_only_deps);
      out_ << "\n";
    }
  }
}

void NinjaCreateBundleTargetWriter::WriteCompileAssetsCatalog(
    const std::vector<OutputFile>& order_only_deps,
    std::vector<OutputFile>* output_files) {
  const BundleData& bundle_data = target_->bundle_data();
  if (!NeedsAssetCatalogCompiler(bundle_data)) return;

  const BuildSettings* build_settings = settings_->build_settings();
  const SourceDir& build_dir = build_settings->build_dir();
  const std::string& root = build_settings->root_path();
  const bool has_catalogs = !bundle_data.assets_catalog_sources().empty();
  const bool has_plist = !bundle_data.partial_info_plist().is_null();
  const std::string prefix = ToolchainRulePrefix(settings_);

  OutputFile compiled_catalog;
  // Outputs are added in the order catalog, then plist, after the copied files. The target stamp
  // lists them in that order.
  if (has_catalogs) {
    compiled_catalog = OutputFile(
        build_dir, root,
        CompiledAssetCatalogPath(bundle_data.resources_dir().value()));
    output_files->push_back(compiled_catalog);
  }

  OutputFile partial_info_plist;
  if (has_plist) {
    partial_info_plist =
        OutputFile(build_dir, root, bundle_data.partial_info_plist());
    output_files->push_back(partial_info_plist);
  }

  // Without catalogs there is nothing to compile, but the plist is still a
  // declared output and must be made by something.
  if (!has_catalogs) {
    out_ << "build ";
    path_writer_.WriteEscaped(out_, partial_info_plist.value());
    // The stamp tool gets no explicit input, so the plist is created as a placeholder, ordered
    // behind the shared dependencies.
    out_ << ": " << prefix << Tool::kToolStamp;
    WriteDependencyList(" ||", order_only_deps);
    out_ << "\n";
    return;
  }

  const std::vector<const Target*>& catalog_deps =
      bundle_data.assets_catalog_deps();
  OutputFile catalog_input;
  // A single dependency already has one file to name. With several, a stamp of their outputs is
  // written first, so that the compile statement still needs just one implicit input.
  if (catalog_deps.size() == 1) {
    catalog_input = catalog_deps.front()->dependency_output_file();
  } else {
    catalog_input = OutputFile(TargetObjDir(target_) + target_->label().name() +
                               ".xcassets.inputdeps.stamp");
    out_ << "build ";
    path_writer_.WriteEscaped(out_, catalog_input.value());
    out_ << ": " << prefix << Tool::kToolStamp;
    WriteDependencyOutputs(catalog_deps);
    out_ << "\n";
  }

  out_ << "build ";
  path_writer_.WriteEscaped(out_, compiled_catalog.value());
  // After "|" the plist is an implicit output: Ninja knows that this step makes it, but $out still
  // expands to the compiled catalog alone.
  if (has_plist) {
    out_ << " | ";
    path_writer_.WriteEscaped(out_, partial_info_plist.value());
  }
  out_ << ": " << prefix << Tool::kToolCompileXCAssets;
  for (const SourceFile& catalog : bundle_data.assets_catalog_sources()) {
    out_ << " ";
    path_writer_.WritePath(out_, catalog.value());
  }
  // A catalog is a directory, and its timestamp doesn't tell of edits to files deeper inside. The
  // implicit input brings those changes in through the bundle_data targets, and stays out of $in,
  // so the compiler is not handed a stamp as a catalog.
  out_ << " | ";
  path_writer_.WriteEscaped(out_, catalog_input.value());
  WriteDependencyList(" ||", order_only_deps);
  out_ << "\n";

  // Indented lines bind variables for the build statement just above, so nothing may be written
  // between that statement and these lines.
  out_ << "  product_type = " << bundle_data.product_type() << "\n";
  if (has_plist) {
    out_ << "  partial_info_plist = ";
    path_writer_.WriteEscaped(out_, partial_info_plist.value());
    out_ << "\n";
  }
}

void NinjaCreateBundleTargetWriter::WriteCodeSigningStatements(
    const std::string& rule_name,
    const std::vector<OutputFile>& order_only_deps,
    std::vector<OutputFile>* output_files) {
  const BundleData& bundle_data = target_->bundle_data();
  const BuildSettings* build_settings = settings_->build_settings();
  const SourceDir& build_dir = build_settings->build_dir();

  std::vector<SourceFile> inputs;
  inputs.push_back(bundle_data.code_signing_script());
  inputs.insert(inputs.end(), bundle_data.code_signing_sources().begin(),
                bundle_data.code_signing_sources().end());
  // What the bundle holds so far becomes an input of the signing, so a changed copy or catalog
  // leads to a new signature. The list must be read here, before it is replaced at the end.
  for (const OutputFile& output : *output_files)
    inputs.push_back(output.AsSourceFile(build_dir));

  OutputFile signing_input;
  // The script can be named directly only if it is the sole input and no order-only dependency
  // exists. The signing statement itself writes no "||" part, so such dependencies reach it
  // through the stamp. A script, one entitlements file and one copied file make three inputs and
  // also need the stamp.
  if (inputs.size() == 1 && order_only_deps.empty()) {
    signing_input =
        OutputFile(build_dir, build_settings->root_path(), inputs.front());
  } else {
    signing_input = OutputFile(TargetObjDir(target_) + target_->label().name() +
                               ".codesigning.inputdeps.stamp");
    out_ << "build ";
    path_writer_.WriteEscaped(out_, signing_input.value());
    out_ << ": " << ToolchainRulePrefix(settings_) << Tool::kToolStamp;
    for (const SourceFile& input : inputs) {
      out_ << " ";
      path_writer_.WritePath(out_, input.value());
    }
    WriteDependencyList(" ||", order_only_deps);
    out_ << "\n";
  }

  std::vector<OutputFile> signing_outputs;
  // Run calls this step only when there are output patterns, so the build line below has at least
  // one output. These outputs then replace the unsigned files in the list; the stamp still reaches
  // those files through the signing input.
  PatternsToOutputFiles(settings_, bundle_data.code_signing_outputs(),
                        &signing_outputs);
  out_ << "build";
  WriteFileList(signing_outputs);
  // The input is implicit, so $in is empty for this rule. The command names the script itself.
  out_ << ": " << rule_name << " | ";
  path_writer_.WriteEscaped(out_, signing_input.value());
  out_ << "\n";

  *output_files = std::move(signing_outputs);
}

// The failure is recorded with the scheduler if there is one; control then returns, so the caller
// has to stop writing by itself.
void FailWithMissingBundleTool(const char* tool_name, const Target* target) {
  Err err(Location(), std::string(tool_name) + " tool not defined",
          "The toolchain " +
              target->toolchain()->label().GetUserVisibleName(false) +
              "\nused by target " + target->label().GetUserVisibleName(false) +
              "\ndoesn't define a \"" + tool_name + "\" tool.");
  if (g_scheduler) g_scheduler->FailWithError(err);
}
