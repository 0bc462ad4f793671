/*
 * Turns the targets and files named on the command line into a flat list of paths relative to the
 * build directory. The names are first resolved into targets and files. Each file is then looked
 * up among all generated targets: where it is compiled, its outputs go straight into the result,
 * and where it is an input, the target joins the list of targets. The file loop must therefore
 * finish before the target loop runs. Printing comes last, so a failure on the way leaves no
 * partial list on stdout.
 */
#include "commands/command_outputs.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/string_util.h"
#include "base/unique_vector.h"
#include "commands/query_setup.h"
#include "description/command_line_inputs.h"
#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/location.h"
#include "lang/output_file.h"
#include "model/build_settings.h"
#include "model/target.h"
#include "run/setup.h"

const char kOutputs[] = "outputs";
const char kOutputs_HelpShort[] = "outputs: Which files a source/target make.";
const char kOutputs_Help[] =
    R"(qb outputs <out_dir> <list of target or file names...> *

  Prints the output files of the given targets and source files, one per
  line, relative to <out_dir>, so that they can be handed to Ninja to build
  just those files.

  Names are taken relative to the current directory: a name that is the
  label of a target names that target, any other name a file. A label
  without a toolchain means the default toolchain; a label pattern (with
  "*") names the targets it matches in every toolchain.

Target outputs

  For a target, the files that its build step produces: the linked file of
  an executable or library, the declared outputs of an action or copy.
  Groups and source sets print nothing.

File outputs

  For a source file, what compiling it produces (the object file) in each
  target, and each toolchain, that compiles it. A file that is an input of
  a target prints that target's outputs. A file that no target names is an
  error.

Examples

  qb outputs out/Debug //app:app
      The program that //app:app links.

  qb outputs out/Debug base/strings.cc
      The object files made from //base/strings.cc.

  ninja -C out/Debug $(qb outputs out/Debug //base/strings.cc)
      Compiles just that file.
)";

int RunOutputsCommand(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    PrintError(
        "Expected a build dir and one or more input files or targets.\n"
        "Usage: \"qb outputs <out_dir> <target-or-file>*\"");
    return 1;
  }

  Setup* setup = RunSetupForBuildDir(args[0]);
  if (!setup) return 1;

  CommandLineInputs found;
  // The first argument is the build directory, so {"out/Debug", "//app:app"} leaves {"//app:app"}
  // to resolve.
  std::vector<std::string> inputs(args.begin() + 1, args.end());
  // The false turns off the restriction to the default toolchain, so a pattern can match targets
  // in every toolchain.
  if (!ResolveCommandLineInputs(*setup, inputs, false, &found)) return 1;
  // Targets that list a file as an input join the targets named.
  UniqueVector<const Target*>& targets = found.targets;
  const UniqueVector<SourceFile>& files = found.files;
  if (targets.empty() && files.empty()) {
    PrintError("The input matched no targets or files.");
    return 1;
  }

  std::vector<std::string> result;
  const std::vector<const Target*> all =
      setup->builder().GetAllGeneratedTargets();
  const Label default_toolchain = setup->loader()->GetDefaultToolchain();
  for (const SourceFile& file : files) {
    std::vector<FileReference> refs;
    GetTargetsReferencingFile(default_toolchain, all, file, false, &refs);
    // One unreferenced file fails the whole command, even when other names have already yielded
    // outputs.
    if (refs.empty()) {
      PrintError(FormatString("No targets reference the file '%s'.",
                              file.value().c_str()));
      return 1;
    }
    // A file can have several references, for example one per toolchain that compiles it, and each
    // adds its own outputs. Kinds other than sources and inputs add nothing but still count as
    // references, so such a file prints no line and is no error.
    for (const FileReference& ref : refs) {
      if (ref.kind == FileReferenceKind::kSources) {
        const char* tool = nullptr;
        std::vector<OutputFile> outputs;
        ref.target->GetOutputFilesForSource(file, &tool, &outputs);
        // These values are added as they stand, unlike the source paths of the target loop below,
        // which have to be rebased first.
        for (const OutputFile& output : outputs)
          result.push_back(output.value());
      } else if (ref.kind == FileReferenceKind::kInputs) {
        targets.PushBack(ref.target);
      }
    }
  }

  const BuildSettings& build_settings = setup->build_settings();
  for (const Target* target : targets) {
    // Skipping here keeps a group or source set from failing the command; it simply adds no lines.
    if (!HasOutputsOfItsOwn(target->output_type())) continue;
    std::vector<SourceFile> outputs;
    Err err;
    if (!target->GetOutputsAsSourceFiles(LocationRange(), true, &outputs,
                                         &err)) {
      err.Print(false, true);
      return 1;
    }
    // Target outputs come back as source paths, so each is rebased onto the build directory to
    // match the object files above and the form that Ninja expects.
    for (const SourceFile& output : outputs) {
      result.push_back(RebasePathString(output.value(),
                                        build_settings.build_dir(),
                                        build_settings.root_path()));
    }
  }

  // Plain text for scripts and Ninja: never decorated.
  for (const std::string& line : result) {
    // Writing by length keeps a percent sign in a path from being read as a format.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  std::fflush(stdout);
  return 0;
}
