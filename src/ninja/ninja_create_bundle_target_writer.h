#ifndef NINJA_NINJA_CREATE_BUNDLE_TARGET_WRITER_H_
#define NINJA_NINJA_CREATE_BUNDLE_TARGET_WRITER_H_

#include <iosfwd>
#include <string>
#include <vector>

#include "lang/output_file.h"
#include "ninja/ninja_target_writer.h"

class Target;

// Writes a create_bundle target: one copy statement per bundle file, the
// asset catalog compilation, the optional code-signing rule and step, the
// target's stamp and a phony name for the bundle directory.
class NinjaCreateBundleTargetWriter : public NinjaTargetWriter {
 public:
  NinjaCreateBundleTargetWriter(const Target* target, std::ostream& out);
  ~NinjaCreateBundleTargetWriter() override;

  void Run() override;

  // The name of the code-signing rule the writer defines for `target`.
  static std::string CodeSigningRuleName(const Target* target);

 private:
  // Each step appends what it produces to `output_files`.
  void WriteCodeSigningRule(const std::string& rule_name);
  void WriteCopyStatements(const std::vector<OutputFile>& order_only_deps,
                           std::vector<OutputFile>* output_files);
  void WriteCompileAssetsCatalog(const std::vector<OutputFile>& order_only_deps,
                                 std::vector<OutputFile>* output_files);
  // Replaces `output_files` by the code-signing outputs.
  void WriteCodeSigningStatements(
      const std::string& rule_name,
      const std::vector<OutputFile>& order_only_deps,
      std::vector<OutputFile>* output_files);
};

// Fails the run: `target`'s toolchain lacks the tool `tool_name`, which the
// bundle needs.
void FailWithMissingBundleTool(const char* tool_name, const Target* target);

#endif  // NINJA_NINJA_CREATE_BUNDLE_TARGET_WRITER_H_
