#ifndef NINJA_NINJA_ACTION_TARGET_WRITER_H_
#define NINJA_NINJA_ACTION_TARGET_WRITER_H_

#include <iosfwd>
#include <string>
#include <vector>

#include "lang/output_file.h"
#include "ninja/ninja_target_writer.h"

class Target;

// Writes an action or action_foreach target: a rule of its own that runs
// the script through the interpreter, the statements that use it (one for
// an action, one per source for an action_foreach) and the target's stamp.
class NinjaActionTargetWriter : public NinjaTargetWriter {
 public:
  NinjaActionTargetWriter(const Target* target, std::ostream& out);
  ~NinjaActionTargetWriter() override;

  void Run() override;

  // The target's own rule name: its label with toolchain, every ':', '/',
  // '(' and ')' made '_', then "_rule".
  static std::string RuleName(const Target* target);

 private:
  // Writes the rule that runs the script.
  void WriteRule(const std::string& rule_name);

  // One statement per source; appends the outputs to `output_files`.
  void WriteForeachStatements(const std::string& rule_name,
                              const std::vector<OutputFile>& input_deps,
                              std::vector<OutputFile>* output_files);

  // The single statement of an action; appends its outputs.
  void WriteActionStatement(const std::string& rule_name,
                            const std::vector<OutputFile>& input_deps,
                            std::vector<OutputFile>* output_files);

  // " |" and the dependencies, then the newline that ends a build line.
  void WriteInputDepsAndNewline(const std::vector<OutputFile>& input_deps);

  // "  pool = <name>" when the target names a pool.
  void WritePool();
};

#endif  // NINJA_NINJA_ACTION_TARGET_WRITER_H_
