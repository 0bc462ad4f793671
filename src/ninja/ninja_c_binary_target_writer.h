#ifndef NINJA_NINJA_C_BINARY_TARGET_WRITER_H_
#define NINJA_NINJA_C_BINARY_TARGET_WRITER_H_

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lang/output_file.h"
#include "lang/source_file.h"
#include "model/compiler_flags.h"
#include "model/substitution_type.h"
#include "ninja/ninja_binary_target_writer.h"

class BuildPathWriter;
class Target;

// Writes a binary target without Rust sources: the flag variables its
// toolchain uses, one compile statement per precompiled header and per
// source, then the source set's stamp or the link or archive statement.
class NinjaCBinaryTargetWriter : public NinjaBinaryTargetWriter {
 public:
  NinjaCBinaryTargetWriter(const Target* target, std::ostream& out);
  ~NinjaCBinaryTargetWriter() override;

  void Run() override;

 protected:
  // The first object file of each source of the source set `dep`, and its
  // msvc precompiled-header objects.
  void AddSourceSetInputs(const Target* dep,
                          ObjectFiles* object_files) const override;

 private:
  // The file-level flag variables and the common variables.
  void WriteCompilerVars();

  // One step of the config walk as the flag variables read it. On large
  // graphs the two long lists are thousands of short texts, each a cache
  // miss: kept as views beside the step, they are sized without going to
  // the texts and fetched ahead of the copy. The mask of the lists the step
  // has items of (ConfigValuesListBit) lets the other lists pass over the
  // steps without.
  struct CompilerTextPart {
    const CompileFlagTexts* texts;
    std::string_view defines;
    std::string_view include_dirs;
    uint32_t lists;
  };

  // The compile flag texts of each step of the config walk, in its order:
  // those a config keeps, or ones made here (for the target's own values)
  // in `made`, whose storage is used again for the next target.
  struct CompilerTextParts {
    std::vector<CompilerTextPart> parts;
    std::deque<CompileFlagTexts> made;
  };

  // Sets `parts` for the target's config walk, in the same walk setting
  // config_kinds_.
  void CollectCompilerTexts(const BuildPathWriter& dir_writer,
                            CompilerTextParts* parts);

  // Writes one of the long lists of every part in order.
  void WriteTextParts(const std::vector<CompilerTextPart>& parts,
                      std::string_view CompilerTextPart::*list);

  // The precompiled-header statements of every language the target
  // compiles.
  void WritePchCommands(const OutputFile& config_inputs,
                        const std::vector<OutputFile>& order_only_deps,
                        std::vector<OutputFile>* pch_object_files,
                        std::vector<OutputFile>* pch_other_files);

  // Compiles the precompiled source into the .gch file of `tool_name`.
  void WriteGccPchStatement(const SubstitutionType* flag_type,
                            const char* tool_name,
                            const OutputFile& config_inputs,
                            const std::vector<OutputFile>& order_only_deps,
                            std::vector<OutputFile>* pch_other_files);

  // Compiles the precompiled source into the .pch object of `tool_name`.
  void WriteMsvcPchStatement(const SubstitutionType* flag_type,
                             const char* tool_name,
                             const OutputFile& config_inputs,
                             const std::vector<OutputFile>& order_only_deps,
                             std::vector<OutputFile>* pch_object_files);

  // One compile statement per compiled source; collects the objects and
  // the module-definition files.
  void WriteSources(const OutputFile& config_inputs,
                    const std::vector<OutputFile>& pch_deps,
                    const std::vector<OutputFile>& order_only_deps,
                    std::vector<OutputFile>* object_files,
                    std::vector<SourceFile>* other_files);

  // The statement variables of the per-source placeholders the rule of
  // `tool_name` uses, such as "{{source_name_part}}"; nothing when it uses
  // none.
  void WriteSourceVariables(const SourceFile& source, const char* tool_name);

  // False, after failing the run, when two objects share a path.
  bool CheckForDuplicateObjectFiles(
      const std::vector<OutputFile>& object_files) const;

  // The statement that links the final output (archives it, for a static
  // library) with its variables: flags, libraries, output dir and solibs.
  void WriteLinkStatement(const std::vector<OutputFile>& object_files,
                          const std::vector<SourceFile>& other_files,
                          const OutputFile& config_inputs);

  // The steps of the link statement, in the order they write.
  // "build <outputs>: <rule>" of the final tool.
  void WriteLinkOutputs();
  // The objects and the libraries linked by path; collects the shared
  // libraries linked through "solibs" and the files they relink on.
  void WriteLinkInputs(const std::vector<OutputFile>& object_files,
                       const ObjectFiles& extra_object_files,
                       const TargetSet& linkable_deps,
                       std::vector<OutputFile>* implicit_deps,
                       std::vector<OutputFile>* solibs);
  // The other files a relink waits for: the module-definition file,
  // libraries named by path, frameworks and, without objects, the config
  // inputs.
  void AppendLinkImplicitDeps(const SourceFile* def_file,
                              const TargetSet& framework_deps,
                              const std::vector<OutputFile>& object_files,
                              const OutputFile& config_inputs,
                              std::vector<OutputFile>* implicit_deps) const;
  // " || <dependencies that are not linked>", when there are any.
  void WriteLinkOrderOnlyDeps(const TargetSet& non_linkable_deps);
  // "arflags" for an archive; "ldflags", "libs" and "frameworks" otherwise.
  void WriteLinkFlagVariables(const SourceFile* def_file);
  // "output_extension" and "output_dir".
  void WriteLinkOutputVariables();
  // "solibs", when any shared library is linked through it.
  void WriteSolibsVariable(const std::vector<OutputFile>& solibs);

  // The per-source placeholders of each compiler rule asked for so far,
  // by tool name: the same for every source the tool compiles.
  std::vector<std::pair<const char*, SubstitutionTypes>> rule_source_types_;
};

#endif  // NINJA_NINJA_C_BINARY_TARGET_WRITER_H_
