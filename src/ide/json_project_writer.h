#ifndef IDE_JSON_PROJECT_WRITER_H_
#define IDE_JSON_PROJECT_WRITER_H_

#include <memory>
#include <string>
#include <vector>

#include "base/values.h"
#include "lang/err.h"
#include "util/ordered_pieces.h"

class Builder;
class BuildSettings;
class Err;
class Label;
class PooledFileReplace;
class Scheduler;
class Target;
class WorkerPool;

// Writes a JSON description of the build for IDE plugins: the build
// settings, the files the generation read and, keyed by label, the
// description desc prints for every selected target. Optionally runs a
// script on the written file.
class JsonProjectWriter {
 public:
  // Writes `file_name` (resolved against the build directory) for every
  // generated target, or with `filters` (";"-separated label patterns) for
  // the targets they match and what those depend on. When the text changed,
  // or when `script` has not yet succeeded on it, runs `script` with the
  // file's path and, when given, `script_args` as one more argument; its
  // output is shown unless `quiet`. False with `err` set on failure.
  static bool Run(const BuildSettings* build_settings, const Builder& builder,
                  Scheduler& scheduler, const std::string& file_name,
                  const std::string& script, const std::string& script_args,
                  const std::string& filters, bool quiet, Err* err);

  // Runs `script` through the build's interpreter in the build directory on
  // the JSON file at `json_path`. False with `err` set when it cannot run or
  // exits with a code other than 0.
  static bool RunIdeScript(const BuildSettings* build_settings,
                           const std::string& script,
                           const std::string& script_args,
                           const std::string& json_path, bool quiet, Err* err);
};

// JsonProjectWriter::Run() in two steps, so that the text can be made while
// other files of the run are still written: the constructor makes it,
// comparing it with the existing file or writing it aside, and Finish()
// puts it in place. Dropped without Finish(), the old file stays as it was.
class PendingJsonProject {
 public:
  // The arguments of JsonProjectWriter::Run(); an error is kept for
  // Finish().
  PendingJsonProject(const BuildSettings* build_settings,
                     const Builder& builder, Scheduler& scheduler,
                     const std::string& file_name, const std::string& script,
                     const std::string& script_args,
                     const std::string& filters, bool quiet);
  ~PendingJsonProject();

  PendingJsonProject(const PendingJsonProject&) = delete;
  PendingJsonProject& operator=(const PendingJsonProject&) = delete;

  // The rest of JsonProjectWriter::Run(), with its result. Once only.
  bool Finish(Err* err);

 private:
  const BuildSettings* build_settings_;
  std::string script_;
  std::string script_args_;
  bool quiet_;
  std::string path_;
  Err err_;  // Set when making the text failed.
  std::unique_ptr<PooledFileReplace> file_;
};

// The JSON text of the document for `targets`, in any order, handed to
// `take` piece by piece; a large list is described on `pool`, a window of
// targets at a time. False when `take` stopped it.
bool StreamJsonProject(const BuildSettings* build_settings,
                       std::vector<const Target*> targets,
                       const std::vector<std::string>& gen_input_files,
                       WorkerPool* pool, const TakeOwnedPiece& take);

// The whole text that StreamJsonProject() gives, described on `pool`
// (optional).
std::string RenderJsonProject(const BuildSettings* build_settings,
                              std::vector<const Target*> targets,
                              const std::vector<std::string>& gen_input_files,
                              WorkerPool* pool = nullptr);

// The entry of `target` in the document: its description, with its source
// outputs when it has any.
GenericValue DescribeProjectTarget(const Target* target);

// Appends the text of DescribeProjectTarget(target) as JsonWriter
// pretty-prints it at the depth of the document's entries, without making
// a value of each item of the lists that grow with the tree.
void AppendProjectTargetJson(const Target* target, std::string* out);

// The document's "build_settings": the root, the build directory, the
// default toolchain and the files of `gen_input_files` under the root, in
// path order.
GenericValue ProjectBuildSettings(
    const BuildSettings* build_settings, const Label& default_toolchain,
    const std::vector<std::string>& gen_input_files);

// Sorts by the name part of the labels, bytewise.
void SortTargetsByName(std::vector<const Target*>* targets);

// The name of the file beside the JSON file whose presence says that the
// script has not yet succeeded on the current text.
std::string PendingScriptMarker(const std::string& json_path);

#endif  // IDE_JSON_PROJECT_WRITER_H_
