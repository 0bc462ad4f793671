#ifndef MODEL_TARGET_OUTPUTS_H_
#define MODEL_TARGET_OUTPUTS_H_

#include <string>
#include <vector>

#include "lang/output_file.h"
#include "lang/source_file.h"
#include "model/target.h"

struct SubstitutionType;
class Tool;

// A target's output files are computed by members of Target and
// ActionValues and by FinalToolName(), all declared with those types and
// defined in target_outputs.cc. This header adds the table they share with
// the compile steps, and the directory the stamps and files that stand for a
// target go in.

// The compiler tool of `kind`, one of the Tool name constants;
// Tool::kToolNone for kinds that are not compiled (headers, objects, module
// definitions, Go and unknown files). Rust sources name "rust_bin", though a
// Rust source alone has no per-source outputs.
const char* CompilerToolName(SourceFileKind kind);

// The build-directory-relative directory (ending in '/') of the target's
// label directory in its toolchain's obj area ("obj/foo/" for //foo:bar in
// the default toolchain).
std::string TargetObjDir(const Target* target);

// The outputs of compiling sources of one target, the same as
// Target::GetOutputFilesForSource() gives, made cheaply for many sources:
// each compiler's output patterns have the target's placeholders filled in
// once, and a directory placeholder's value is kept for the next source of
// the same directory. Holds state between calls, so one per thread; the
// target must outlive it.
class SourceOutputsExpander {
 public:
  explicit SourceOutputsExpander(const Target* target);
  ~SourceOutputsExpander();

  SourceOutputsExpander(const SourceOutputsExpander&) = delete;
  SourceOutputsExpander& operator=(const SourceOutputsExpander&) = delete;

  // What GetOutputFilesForSource(source, tool_name, outputs) gives.
  bool Expand(const SourceFile& source, const char** tool_name,
              std::vector<OutputFile>* outputs);

 private:
  // A compiler output pattern with the target's placeholders filled in:
  // runs of text, each followed by the source placeholder that comes next
  // (none after the last run).
  struct PatternPiece {
    std::string text;
    const SubstitutionType* source_type = nullptr;
  };
  using PartlyExpandedPattern = std::vector<PatternPiece>;
  struct ToolPatterns {
    const Tool* tool;
    std::vector<PartlyExpandedPattern> patterns;
  };
  // The last value of a directory placeholder, for the directory (the text
  // of a source up to its last '/') it was made for.
  struct DirValue {
    const SubstitutionType* type;
    std::string dir;
    std::string value;
  };

  const ToolPatterns& PatternsFor(const Tool* tool);
  void AppendSourceValue(const SourceFile& source,
                         const SubstitutionType* type, std::string* text);

  const Target* target_;
  std::vector<ToolPatterns> tools_;  // A few at most: one per source kind.
  std::vector<DirValue> dir_values_;
  std::string text_;
};

#endif  // MODEL_TARGET_OUTPUTS_H_
