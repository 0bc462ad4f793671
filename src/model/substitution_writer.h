#ifndef MODEL_SUBSTITUTION_WRITER_H_
#define MODEL_SUBSTITUTION_WRITER_H_

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "lang/output_file.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/escape.h"
#include "model/substitution_list.h"
#include "model/substitution_pattern.h"
#include "model/substitution_type.h"

class Settings;
class Target;
class Tool;

// Turns substitution patterns into Ninja text, into concrete text for one
// source file, or into the output files of a target. Every function is pure
// and may run on any thread. Functions with an out list append to it, except
// ExpandListForSources(), which replaces it.

// The form of a source placeholder's value.
enum class OutputStyle : int32_t {
  Absolute = 0,  // A "//" path or a system path.
  Relative = 1,  // Relative to a given directory.
};

// Writing Ninja text.

// Writes `pattern` with every placeholder as "${<ninja_name>}" and the
// literal text escaped under `options`; quotes the whole once when a literal
// needs Windows quoting and `options` does not inhibit it. As one shell word
// (EscapingMode::NinjaCommand) an empty pattern is written as the shell's
// empty word, '' or, with Windows quoting, "".
void WritePatternWithNinjaVariables(const SubstitutionPattern& pattern,
                                    const EscapeOptions& options,
                                    std::ostream& out);

// Writes "  <ninja_name> = <value>\n" for each of `types` except "{{source}}"
// and "{{response_file_name}}", the value relative to the build directory
// and escaped under `options`.
void WriteSourceVariableLines(const Target* target, const Settings* settings,
                              const SourceFile& source,
                              const SubstitutionTypes& types,
                              const EscapeOptions& options, std::ostream& out);

// Values of placeholders.

// The value of a source placeholder for `source`; `target` may be null. In
// the relative style the value is rebased onto `relative_to`. Empty for a
// type that is no source placeholder.
std::string SourceSubstitutionValue(const Target* target,
                                    const Settings* settings,
                                    const SourceFile& source,
                                    const SubstitutionType* type,
                                    OutputStyle style,
                                    const SourceDir& relative_to);

// Appends SourceSubstitutionValue(...) to `out`, without a string of its
// own for the values that are parts of the source's path.
void AppendSourceSubstitutionValue(const Target* target,
                                   const Settings* settings,
                                   const SourceFile& source,
                                   const SubstitutionType* type,
                                   OutputStyle style,
                                   const SourceDir& relative_to,
                                   std::string* out);

// The value of a target placeholder ("{{label}}", "{{target_out_dir}}", ...),
// directories relative to the build directory. False, leaving `result`
// unchanged, for any other type.
bool TargetSubstitutionValue(const Target* target, const SubstitutionType* type,
                             std::string* result);

// The value of a placeholder in the linker outputs of `target` built by
// `tool`: the target placeholders, "{{output_dir}}", "{{output_extension}}"
// and "{{crate_name}}"; empty for any other type.
std::string LinkerSubstitutionValue(const Target* target, const Tool* tool,
                                    const SubstitutionType* type);

// Applying patterns to one source.

// `pattern` applied to `source` in the absolute style; `target` may be null.
// With a target, its placeholders give source-absolute directories.
std::string ExpandPatternForSourceAsText(const Target* target,
                                         const Settings* settings,
                                         const SubstitutionPattern& pattern,
                                         const SourceFile& source);

// The same as a file; the pattern must give an absolute path.
SourceFile ExpandPatternForSource(const Target* target,
                                  const Settings* settings,
                                  const SubstitutionPattern& pattern,
                                  const SourceFile& source);

// Every pattern of `list` applied to `source`, relative to the build
// directory.
void ExpandListForSourceAsOutputs(const Target* target,
                                  const Settings* settings,
                                  const SubstitutionList& list,
                                  const SourceFile& source,
                                  std::vector<OutputFile>* output);

// Replaces `output` by every pattern of `list` applied to every source:
// all patterns of the first source, then of the next. `target` may be null.
void ExpandListForSources(const Target* target, const Settings* settings,
                          const SubstitutionList& list,
                          const std::vector<SourceFile>& sources,
                          std::vector<std::string>* output);

// Literal patterns.

// Each pattern, which must be one literal absolute path, as a file.
void PatternsToSourceFiles(const SubstitutionList& list,
                           std::vector<SourceFile>* output);

// The same, relative to the build directory.
void PatternsToOutputFiles(const Settings* settings,
                           const SubstitutionList& list,
                           std::vector<OutputFile>* output);

// Target-wide outputs.

// The outputs of compiling `source` in `target`: every pattern of `list`
// (a compiler tool's outputs) relative to the build directory.
void ExpandListForCompilerAsOutputs(const Target* target,
                                    const SourceFile& source,
                                    const SubstitutionList& list,
                                    std::vector<OutputFile>* output);

// One output pattern of the final `tool` of `target`, applied to it.
OutputFile ExpandListForLinkerAsOutputs(const Target* target, const Tool* tool,
                                        const SubstitutionPattern& pattern);

#endif  // MODEL_SUBSTITUTION_WRITER_H_
