#ifndef RUN_RUN_TEST_UTIL_H_
#define RUN_RUN_TEST_UTIL_H_

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/files/scoped_temp_dir_test_util.h"
#include "lang/function_dispatch.h"
#include "lang/source_file.h"
#include "lang/value.h"
#include "model/build_settings.h"
#include "run/args.h"
#include "run/builder.h"
#include "run/loader.h"
#include "run/scheduler.h"
#include "util/main_task_loop.h"

// Helpers for tests of the run layer. Nothing here is part of the program.

// A temporary directory for a source tree, removed with everything in it
// when the object goes.
class TempSourceTree {
 public:
  // False when the directory could not be made.
  bool ok() const { return dir_.ok(); }

  // The absolute system path of the directory, without a trailing slash.
  const std::string& root() const { return dir_.path(); }

  // The system path of `path`, relative to the root ("a/BUILD.qb") or
  // source-absolute ("//a/BUILD.qb").
  std::string SystemPath(std::string_view path) const;

  // Writes `contents` to `path` (as for SystemPath), making the missing
  // directories. False on any failure.
  bool WriteFile(std::string_view path, std::string_view contents) const;

 private:
  ScopedTempDir dir_;
};

// The files most tests share: a build config at //build/config.qb naming
// //tc:default as the default toolchain, and //tc/BUILD.qb defining the
// toolchains "default" and "other" (whose toolchain_args set current_os to
// "other_os"). False when a file could not be written.
bool WriteTestToolchainFiles(const TempSourceTree& tree);

// Stands in for the built-in functions while it lives (it installs itself
// as the function dispatcher and puts the previous one back when it goes).
// It knows only what run-layer tests need, each in a minimal form:
//
//   set_default_toolchain("//tc:name")  only in the default build config
//   toolchain("name") { toolchain_args = {...}  deps = [...]
//                       tool("stamp") { command = "..." pool = "..." } }
//   config("name") { configs = [...] }
//   pool("name") { depth = 1 }
//   group("name") { deps = [...]  public_deps = [...]  data_deps = [...]
//                   configs = [...]  public_configs = [...]
//                   all_dependent_configs = [...]  testonly = true }
//   print(a, b, ...)    records "a b ..." (strings unquoted)
//
// Any other name fails with "Unknown function.". Safe on every thread.
class TestFunctionDispatcher : public FunctionDispatcher {
 public:
  TestFunctionDispatcher();
  ~TestFunctionDispatcher() override;

  Value RunFunction(Scope* scope, const FunctionNode* function,
                    const ListNode* args, const BlockNode* block,
                    Err* err) override;
  bool EnsureNotReadingFromSameDeclareArgs(const ParseNode* reader,
                                           const Scope* current_scope,
                                           const Scope* found_scope,
                                           Err* err) override;

  // What print() recorded, in the order the calls finished.
  std::vector<std::string> printed() const;

 private:
  FunctionDispatcher* previous_;
  mutable std::mutex lock_;
  std::vector<std::string> printed_;
};

// One run of the loader and the builder over a source tree, wired as the
// real set-up wires them (items posted to the builder as units of work, the
// loading as one unit), but without a dot file or build-argument text.
// Construct on the main thread of the test.
class TestRun {
 public:
  // `source_root`: absolute system path. The build directory is
  // //out/Debug/ and the build config `build_config`.
  explicit TestRun(const std::string& source_root,
                   std::string_view build_config = "//build/config.qb");
  ~TestRun();

  TestRun(const TestRun&) = delete;
  TestRun& operator=(const TestRun&) = delete;

  BuildSettings& build_settings() { return build_settings_; }
  Args& args() { return args_; }
  Scheduler& scheduler() { return *scheduler_; }
  LoaderImpl& loader() { return *loader_; }
  Builder& builder() { return *builder_; }

  // Loads `root_file` in the default toolchain and runs the main loop
  // until no work is left or the first failure has been printed. True when
  // no failure was reported. Once per TestRun.
  bool Run(std::string_view root_file = "//BUILD.qb");

 private:
  MainTaskLoop loop_;
  Args args_;
  BuildSettings build_settings_;
  std::unique_ptr<Scheduler> scheduler_;
  std::shared_ptr<LoaderImpl> loader_;
  std::unique_ptr<Builder> builder_;
};

#endif  // RUN_RUN_TEST_UTIL_H_
