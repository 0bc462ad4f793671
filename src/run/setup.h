#ifndef RUN_SETUP_H_
#define RUN_SETUP_H_

#include <memory>
#include <string>
#include <vector>

#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "lang/source_file.h"
#include "lang/token.h"
#include "model/build_settings.h"
#include "model/label_pattern.h"
#include "model/settings.h"
#include "run/args.h"
#include "run/builder.h"
#include "run/loader.h"
#include "run/scheduler.h"

class CommandLine;
class InputFile;

// The file in the build directory whose lock a writing run holds.
inline constexpr char kBuildDirLockFile[] = ".qb_lock";

// The dot file ".qb" in `dir` or the nearest directory above it; empty when
// there is none.
std::string FindDotFile(const std::string& dir);

// One run of the program over one source tree and one build directory: it
// owns the build settings, the loader, the builder, the scheduler (with its
// worker pool and file store), the dot file and the build-argument text with
// their parse products, and the header-check settings of `gen --check`.
// Main thread only; create it while the main task loop is current, then
// call DoSetup() once and, when that succeeds, Run() once. A main task loop
// runs only once, so a loop serves the Run() of one set-up.
class Setup {
 public:
  // Starts `thread_count` worker threads and installs the item-defined
  // callback.
  explicit Setup(int thread_count);
  // The same with the thread count of a run without --threads.
  Setup();
  // Waits for the worker tasks, then frees the run.
  ~Setup();

  Setup(const Setup&) = delete;
  Setup& operator=(const Setup&) = delete;

  // Prepares the run: verbose logging and tracing, the source root and dot
  // file (--root, --dotfile), the dot file's keys, the build directory, the
  // build arguments and the script interpreter. `force_create` accepts a
  // build directory without a build.ninja. On false the error has been
  // printed.
  bool DoSetup(const std::string& build_dir, bool force_create,
               const CommandLine& cmdline);

  // Loads, runs and resolves every build file, then runs the post-run
  // checks with the switches of `cmdline`. False when an error was printed.
  bool Run(const CommandLine& cmdline);

  // The run's objects, for the command after the run.
  BuildSettings& build_settings() { return build_settings_; }
  const BuildSettings& build_settings() const { return build_settings_; }
  Builder& builder() { return builder_; }
  const Builder& builder() const { return builder_; }
  LoaderImpl* loader() const { return loader_.get(); }
  Scheduler& scheduler() { return scheduler_; }
  Args& args() { return args_; }

  // The first build file loaded; "//BUILD.qb" unless the dot file's `root`
  // names another directory.
  const SourceFile& first_build_file() const { return first_build_file_; }

  // Set by gen for --check, after DoSetup().
  bool run_header_check() const { return run_header_check_; }
  void set_run_header_check(bool run) { run_header_check_ = run; }

  // From the dot file's check_system_includes; gen sets it for
  // --check=system.
  bool check_system_includes() const { return check_system_includes_; }
  void set_check_system_includes(bool check) { check_system_includes_ = check; }

  // The dot file's check_targets; null when it has none.
  const std::vector<LabelPattern>* header_check_patterns() const {
    return header_check_patterns_.get();
  }

  // Before DoSetup(): false makes it neither read nor write build
  // arguments (the args command before it edits the file).
  void set_use_build_arguments(bool use) { use_build_arguments_ = use; }
  bool use_build_arguments() const { return use_build_arguments_; }

  // Before DoSetup(): true creates a missing args file although --args is
  // absent (gen).
  void set_create_missing_args_file(bool create) {
    create_missing_args_file_ = create;
  }

  // Before DoSetup(): true makes DoSetup() take the build directory's lock
  // before it reads or writes the build arguments, and hold it until the
  // process ends, so that two runs writing one build directory (a user's
  // gen and Ninja's regeneration, say) follow each other instead of
  // interleaving. A second run waits, saying so.
  void set_lock_build_dir(bool lock) { lock_build_dir_ = lock; }

  // The dot file, once DoSetup() has read it.
  const InputFile* dot_input() const { return dot_input_.get(); }

 private:
  // The steps of DoSetup().
  bool FindSourceRoot(const CommandLine& cmdline);
  bool RunDotFile();
  bool ReadDotFileKeys();
  bool FindBuildDir(const std::string& build_dir, bool require_exists);
  bool LockBuildDir();
  bool FillPythonPath(const CommandLine& cmdline);

  // After a successful run: unresolved items, unused build arguments, the
  // header check, the --time summary and the --tracelog file.
  bool FinishRun(const CommandLine& cmdline);

  // The build-argument step of DoSetup() (build_args_file.cc).
  bool ReadBuildArguments(const CommandLine& cmdline);
  bool TakeArgsText(const std::string& text);
  bool ReadArgsFile();
  bool WriteArgsFile();
  bool ParseArgs();
  // The file-system path of the build directory's args file.
  std::string ArgsFilePath() const;

  // Declared first so it outlives the settings that point at it.
  Args args_;
  BuildSettings build_settings_;
  std::shared_ptr<LoaderImpl> loader_;
  Builder builder_;
  SourceFile first_build_file_;
  bool run_header_check_ = false;
  bool check_system_includes_ = false;
  std::unique_ptr<std::vector<LabelPattern>> header_check_patterns_;
  Scheduler scheduler_;
  Settings dot_settings_;
  Scope dot_scope_;
  std::string dot_path_;
  std::unique_ptr<InputFile> dot_input_;
  std::vector<Token> dot_tokens_;
  std::unique_ptr<BlockNode> dot_tree_;
  const Scope* dot_default_args_ = nullptr;
  bool use_build_arguments_ = true;
  bool create_missing_args_file_ = false;
  bool lock_build_dir_ = false;
  std::unique_ptr<InputFile> arg_input_;
  std::vector<Token> arg_tokens_;
  std::unique_ptr<BlockNode> arg_tree_;
};

#endif  // RUN_SETUP_H_
