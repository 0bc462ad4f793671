#ifndef DESCRIPTION_COMMAND_LINE_INPUTS_H_
#define DESCRIPTION_COMMAND_LINE_INPUTS_H_

#include <string>
#include <vector>

#include "base/unique_vector.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/label.h"
#include "model/label_pattern.h"

class BuildSettings;
class Config;
class Err;
class Setup;
class Target;
class Toolchain;

// The routines that turn what a user typed after a query command into items
// of the resolved graph. They run on the main thread after a successful
// Setup::Run(), only read the graph, and print their own errors.

// Which list of a target names a file, in the order the lists are examined.
enum class FileReferenceKind {
  kSources,
  kPublic,
  kInputs,
  kData,
  kScript,
  kOutputs,
};

// Whether `list` holds `file`.
bool ListHasFile(const std::vector<SourceFile>& list, const SourceFile& file);

// Whether a data entry of `target` names `file`, or, with a trailing '/', a
// directory holding it.
bool DataHasFile(const Target* target, const SourceFile& file);

// One target that names a file, and the first list that names it.
struct FileReference {
  const Target* target = nullptr;
  FileReferenceKind kind = FileReferenceKind::kSources;
};

// The target `text` names, resolved against the working directory and the
// default toolchain; null after printing "Label not found." or "Not a
// target.".
const Target* ResolveTargetFromCommandLine(const Setup& setup,
                                           const std::string& text);

// The directory `text` names, resolved against the working directory as the
// tree sees it, like every path a user types; null with `err` set for an
// empty text.
SourceDir ResolveDirFromCommandLine(const Setup& setup, const std::string& text,
                                    Err* err);

// What the inputs of a query command name, by kind, each in the order it
// was first named.
struct CommandLineInputs {
  UniqueVector<const Target*> targets;
  UniqueVector<const Config*> configs;
  UniqueVector<const Toolchain*> toolchains;
  UniqueVector<SourceFile> files;
};

// Sorts each input into the sets of `out`: a string with '*' is a label
// pattern (matching every toolchain unless `default_toolchain_only`), a
// string that names an item is that item (pools are ignored), anything else
// is a file. The sets are appended to. False after printing the first
// error; what earlier inputs found stays in the sets.
bool ResolveCommandLineInputs(const Setup& setup,
                              const std::vector<std::string>& inputs,
                              bool default_toolchain_only,
                              CommandLineInputs* out);

// Appends to `out`, in the order of `targets`, each target whose label one
// of `patterns` matches.
void FilterTargetsByPatterns(const std::vector<const Target*>& targets,
                             const std::vector<LabelPattern>& patterns,
                             std::vector<const Target*>* out);
void FilterTargetsByPatterns(const std::vector<const Target*>& targets,
                             const std::vector<LabelPattern>& patterns,
                             UniqueVector<const Target*>* out);

// Parses the ';'-separated label patterns of `text` (relative to "//") and
// appends them to `out`. False with `err` set at the first bad one.
bool ParseLabelPatternList(const BuildSettings& build_settings,
                           const std::string& text,
                           std::vector<LabelPattern>* out, Err* err);

// The targets of `all` that an IDE writer's --filters text selects: all of
// them for an empty text, else those whose label one of its label patterns
// (as ParseLabelPatternList reads them) matches, in the order of `all`.
// False with `err` set at the first bad pattern.
bool SelectTargetsByFilters(const BuildSettings& build_settings,
                            std::vector<const Target*> all,
                            const std::string& filters,
                            std::vector<const Target*>* out, Err* err);

// Appends one reference for each target of `targets` that names `file` in
// its sources, public headers, inputs, data, script or outputs. With
// `default_toolchain_only` targets of other toolchains than
// `default_toolchain` are skipped.
void GetTargetsReferencingFile(const Label& default_toolchain,
                               const std::vector<const Target*>& targets,
                               const SourceFile& file,
                               bool default_toolchain_only,
                               std::vector<FileReference>* out);

// Reads a file that the user named on the command line (relative to the
// working directory). Unlike ReadWholeFile() it accepts ".." components, as
// a shell does: the user chose the path. False when it cannot be read.
bool ReadCommandLineFile(const std::string& path, std::string* contents);

#endif  // DESCRIPTION_COMMAND_LINE_INPUTS_H_
