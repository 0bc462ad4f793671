#ifndef NINJA_NINJA_TARGET_WRITER_H_
#define NINJA_NINJA_TARGET_WRITER_H_

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "lang/output_file.h"
#include "model/build_path_writer.h"
#include "model/substitution_type.h"

class Settings;
class SourceFile;
class SubstitutionList;
class Target;

// The base of the writers that turn one resolved target into Ninja text. One
// writer lives for one target; the concrete kind is chosen by the target's
// output type.
class NinjaTargetWriter {
 public:
  // `out` receives the statements; the path writer writes relative to the
  // build directory with Ninja escaping.
  NinjaTargetWriter(const Target* target, std::ostream& out);
  virtual ~NinjaTargetWriter();

  NinjaTargetWriter(const NinjaTargetWriter&) = delete;
  NinjaTargetWriter& operator=(const NinjaTargetWriter&) = delete;

  // The text for the target's toolchain.ninja: the statements themselves,
  // or, for a binary target, a "subninja" line naming the .ninja file of its
  // own that this writes when its contents changed (empty, with the run
  // failed, when that file cannot be written). Thread-safe for different
  // targets.
  static std::string WriteTargetFile(const Target* target);

  // The system path of the .ninja file of its own that WriteTargetFile()
  // writes for a binary target; empty for other targets.
  static std::string OwnNinjaFilePath(const Target* target);

  // Writes the target's statements into out_.
  virtual void Run() = 0;

 protected:
  // "<ninja name> = <value>" for one target-level substitution, the value
  // quoted as one shell word.
  void WriteSubstitutionVar(const SubstitutionType* type);

  // The variable lines of the target-level substitutions that `types` (a
  // sorted set of required types) holds, then an empty line when any was
  // written.
  void WriteCommonVariables(const SubstitutionTypes& types);

  // What every build statement of the target must wait for. When more than
  // one statement (`num_stamp_uses`) would carry more than one input, they
  // go behind a ".inputdeps.stamp" statement and the stamp is returned.
  std::vector<OutputFile> WriteInputDepsStamp(
      const std::vector<const Target*>& additional_hard_deps,
      size_t num_stamp_uses);

  // Each file after a blank, escaped.
  void WriteFileList(const std::vector<OutputFile>& files);
  // The dependency output file of each target after a blank, escaped.
  void WriteDependencyOutputs(const std::vector<const Target*>& targets);

  // The string the target's text is written into, for appending to it
  // directly; null when out_ writes elsewhere.
  std::string* DirectOut();

  // `separator` (" |" or " ||") and each file after a blank, escaped; nothing
  // for an empty list.
  void WriteDependencyList(std::string_view separator,
                           const std::vector<OutputFile>& files);

  // The stamp statement that stands for the whole target.
  void WriteTargetStamp(const std::vector<OutputFile>& files,
                        const std::vector<OutputFile>& order_only_deps);
  // The same, order-only after the dependency output of each target of
  // `order_only_targets`, written without a list of their files first.
  void WriteTargetStampAfterTargets(
      const std::vector<OutputFile>& files,
      const std::vector<const Target*>& order_only_targets);

  // The stamp statement of a target that stands for its dependencies: the
  // public and private ones as inputs, the data ones order-only.
  void WriteStampOfDependencies();

  // The "  command =" line of a rule that runs `script` with the build's
  // Python and `args`. Each is one shell word: a blank or a '$' in it must
  // not split or change the command.
  void WriteScriptCommand(const SourceFile& script,
                          const SubstitutionList& args);

  // The start of the stamp statement, up to its order-only dependencies.
  void WriteTargetStampStart(const std::vector<OutputFile>& files);

  const Settings* settings_;
  const Target* target_;
  std::ostream& out_;
  BuildPathWriter path_writer_;
};

#endif  // NINJA_NINJA_TARGET_WRITER_H_
