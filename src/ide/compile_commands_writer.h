#ifndef IDE_COMPILE_COMMANDS_WRITER_H_
#define IDE_COMPILE_COMMANDS_WRITER_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lang/err.h"
#include "util/ordered_pieces.h"
#include "util/side_thread.h"

class Builder;
class BuildSettings;
class PooledFileReplace;
class Target;
class WorkerPool;

// Writes compile_commands.json, the compilation database that clangd,
// clang-tidy and other tools read: one entry per compiled C-family source
// file with its file, the directory the command runs in and the command as
// the shell gets it from Ninja.
class CompileCommandsWriter {
 public:
  // Writes <build dir>/compile_commands.json for the targets named in
  // `target_names` (a ","-separated list of label names, each matching in
  // any directory and toolchain, with their dependencies) or, when it names
  // none, for every generated target, rendered on the run's `pool`. The file
  // is left alone when its text did not change. False with `err` set on
  // failure.
  static bool Run(const BuildSettings* build_settings, const Builder& builder,
                  WorkerPool* pool, const std::string& target_names, Err* err);
};

// CompileCommandsWriter::Run() in two steps, so that the text can be made
// while other files of the run are still written: the constructor starts
// making it on a thread of its own, comparing it with the existing file or
// writing it aside, and Finish() waits for that and puts it in place.
// Dropped without Finish(), the old file stays as it was.
class PendingCompileCommands {
 public:
  // The arguments of CompileCommandsWriter::Run(); an error is kept for
  // Finish(). Reads the resolved graph, which must stay as it is until
  // Finish() or the destructor, from another thread meanwhile.
  PendingCompileCommands(const BuildSettings* build_settings,
                         const Builder& builder, WorkerPool* pool,
                         const std::string& target_names);
  // Waits for the text still being made.
  ~PendingCompileCommands();

  PendingCompileCommands(const PendingCompileCommands&) = delete;
  PendingCompileCommands& operator=(const PendingCompileCommands&) = delete;

  // Puts the file in place, with the result of CompileCommandsWriter::Run().
  // Once only.
  bool Finish(Err* err);

 private:
  // Renders the text into `file_`.
  void Make();

  const BuildSettings* build_settings_;
  WorkerPool* pool_;
  std::vector<const Target*> targets_;
  std::string path_;
  Err err_;  // Set when making the text failed.
  std::unique_ptr<PooledFileReplace> file_;
  // Makes the text, where it could start.
  SideThread thread_;
};

// The file text for `targets`, entries in their order, handed to `take`
// piece by piece; a large list is rendered on `pool`, a window of targets
// at a time. False when `take` stopped it.
bool StreamCompileCommandsJson(const BuildSettings* build_settings,
                               const std::vector<const Target*>& targets,
                               WorkerPool* pool, const TakeOwnedPiece& take);

// The whole file text for `targets`, as StreamCompileCommandsJson() gives
// it.
void WriteCompileCommandsJson(const BuildSettings* build_settings,
                              const std::vector<const Target*>& targets,
                              WorkerPool* pool, std::string* out);

// The text Ninja makes of a command it is given: "$$", "$ ", "$:" and "$"
// before a line break lose their escape.
std::string UnescapeNinjaText(std::string_view text);

#endif  // IDE_COMPILE_COMMANDS_WRITER_H_
