#ifndef DESCRIPTION_QUERY_TEST_UTIL_H_
#define DESCRIPTION_QUERY_TEST_UTIL_H_

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_test_util.h"
#include "run/setup.h"
#include "util/main_task_loop.h"

class Target;

// Helpers for tests of the query routines. Nothing here is part of the
// program.

// One real run (dot file, built-in functions, resolution) over a source tree
// written from memory, with the build directory //out/. While it lives the
// working directory is the tree's root and console output is captured.
class QueryTestRun {
 public:
  QueryTestRun();
  ~QueryTestRun();

  QueryTestRun(const QueryTestRun&) = delete;
  QueryTestRun& operator=(const QueryTestRun&) = delete;

  // Writes `files` (path relative to the root, contents) over the default
  // ones: a dot file, a build config that sets the default toolchain
  // //tc:default, and //tc/BUILD.qb with the toolchains "default" and
  // "other" (each with stamp, cxx, alink and link tools). Then runs the
  // set-up with `switches`. False when the run failed; output() says why.
  bool Run(const std::map<std::string, std::string>& files,
           const std::vector<std::string>& switches = {});

  Setup& setup() { return *setup_; }
  const TempSourceTree& tree() const { return tree_; }

  // What was printed so far; ClearOutput() forgets it.
  const std::string& output() const { return output_; }
  void ClearOutput() { output_.clear(); }

  // The generated target with the label text `label` (as the user-visible
  // name with its toolchain shown, "//a:b(//tc:default)"), or null.
  const Target* FindTarget(std::string_view label) const;

 private:
  MainTaskLoop loop_;
  TempSourceTree tree_;
  std::string previous_dir_;
  std::string output_;
  std::unique_ptr<Setup> setup_;
};

#endif  // DESCRIPTION_QUERY_TEST_UTIL_H_
