#ifndef NINJA_NINJA_BINARY_TARGET_WRITER_H_
#define NINJA_NINJA_BINARY_TARGET_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "base/unique_vector.h"
#include "lang/output_file.h"
#include "lang/source_file.h"
#include "model/config.h"
#include "model/shared_list_walk.h"
#include "ninja/ninja_target_writer.h"

class Target;
class Tool;

// Writes the Ninja statements of the binary output types (executable,
// shared_library, loadable_module, static_library, source_set and the Rust
// crates). Run() picks the variant for the target's sources; the protected
// steps are shared by the variants.
class NinjaBinaryTargetWriter : public NinjaTargetWriter {
 public:
  // Extra object files that a link takes in, refused twice by text.
  using ObjectFiles = UniqueVector<OutputFile>;
  // Mixes a target's address, whose low bits all targets share, for an
  // index of targets.
  struct TargetPointerHash {
    size_t operator()(const Target* target) const {
      return HashPointer(target);
    }
  };
  // Dependencies of one class, in first-seen order, each once.
  using TargetSet = std::vector<const Target*>;

  NinjaBinaryTargetWriter(const Target* target, std::ostream& out);
  ~NinjaBinaryTargetWriter() override;

  // Runs the C-family variant, or the Rust one for a target with Rust
  // sources.
  void Run() override;

 protected:
  // Adds what the source-set-like `dep` contributes to a link: here every
  // source of it, rebased to the build directory.
  virtual void AddSourceSetInputs(const Target* dep,
                                  ObjectFiles* object_files) const;

  // The one file that stands for every config "inputs" entry of the target
  // (the entry itself, or a stamp over several); empty when there is none.
  OutputFile WriteConfigInputsStamp();

  // The stamp statement of a source set over `files`, ordered after its
  // non-linkable dependencies.
  void WriteSourceSetStatement(const std::vector<OutputFile>& files);

  // Sorts the dependencies of the target into the four classes a link
  // needs, each dependency once.
  void SortLinkDependencies(ObjectFiles* extra_object_files,
                            TargetSet* linkable_deps,
                            TargetSet* non_linkable_deps,
                            TargetSet* framework_deps) const;

  // What of the target itself decides the class of a dependency, worked
  // out once for all of them.
  struct SortTraits {
    bool is_final = false;
    bool complete_static_lib = false;
    bool rust_library = false;
  };

  // Puts one dependency, not seen before, into its class.
  void SortOneDependency(const Target* dep, const SortTraits& traits,
                         ObjectFiles* extra_object_files,
                         TargetSet* linkable_deps, TargetSet* non_linkable_deps,
                         TargetSet* framework_deps) const;

  // "build <outputs>: <prefix><tool> <source> | <implicit> || <order-only>".
  void WriteCompileStatement(const SourceFile& source,
                             const std::vector<OutputFile>& implicit_deps,
                             const std::vector<OutputFile>& order_only_deps,
                             const char* tool_name,
                             const std::vector<OutputFile>& outputs);

  // The value of "ldflags": the configs' ldflags (for a C tool), the library
  // and framework directories, and "/DEF:" with `def_file` when not null.
  void WriteLdflagsValue(std::ostream& out, const Tool* tool,
                         const SourceFile* def_file);

  // The value of "libs": every library of the target with the tool's
  // switches.
  void WriteLibsValue(std::ostream& out, const Tool* tool);

  // The lists (ConfigValuesListBit) that some step of the target's config
  // walk holds items of, once a walk of the variant has found out: the
  // steps that write one list skip their own walk when no step has it.
  // Every list until then.
  uint32_t config_kinds_ = ~0u;

  // The toolchain's rule prefix, put before every tool name.
  std::string rule_prefix_;
  // The tool of the target's final output, of the variant's kind; null
  // when the toolchain has none (always for a source set).
  const Tool* tool_ = nullptr;
};

#endif  // NINJA_NINJA_BINARY_TARGET_WRITER_H_
