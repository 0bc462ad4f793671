#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "commands/header_checker.h"
#include "description/query_test_util.h"
#include "gtest/gtest.h"
#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/location.h"
#include "model/target.h"
#include "util/worker_pool.h"

namespace {

// A chain of libraries, each with several sources that include the headers
// of the library before it (allowed) and of the one two before it (allowed
// only through a public link, which every other library gives), checked
// many files at a time.
std::map<std::string, std::string> ChainTree(int libraries, int sources) {
  std::map<std::string, std::string> files;
  std::string all = "group(\"all\") {\n  deps = [\n";
  for (int i = 0; i < libraries; ++i) {
    std::string name = "l" + std::to_string(i);
    std::string build = "source_set(\"" + name + "\") {\n  sources = [ \"" +
                        name + ".h\"";
    for (int s = 0; s < sources; ++s)
      build += ", \"s" + std::to_string(s) + ".cc\"";
    build += " ]\n";
    if (i > 0) {
      std::string dep = "\"//l" + std::to_string(i - 1) + "\"";
      build += (i % 2 ? "  public_deps = [ " : "  deps = [ ") + dep + " ]\n";
    }
    build += "}\n";
    files[name + "/BUILD.qb"] = build;
    files[name + "/" + name + ".h"] = "";
    for (int s = 0; s < sources; ++s) {
      std::string text;
      if (i > 0) text += "#include \"../l" + std::to_string(i - 1) + "/l" +
                         std::to_string(i - 1) + ".h\"\n";
      if (i > 1) text += "#include \"../l" + std::to_string(i - 2) + "/l" +
                         std::to_string(i - 2) + ".h\"\n";
      files[name + "/s" + std::to_string(s) + ".cc"] = text;
    }
    all += "    \"//" + name + "\",\n";
  }
  files["BUILD.qb"] = all + "  ]\n}\n";
  return files;
}

TEST(HeaderCheckerThreadsTest, SameErrorsOnEveryRun) {
  constexpr int kLibraries = 30;
  constexpr int kSources = 8;
  QueryTestRun run;
  ASSERT_TRUE(run.Run(ChainTree(kLibraries, kSources))) << run.output();
  std::vector<const Target*> all =
      run.setup().builder().GetAllGeneratedTargets();

  // Library i reaches i - 2 publicly only when i - 1 depends on it through
  // public_deps, that is when i - 1 is odd: the odd libraries from 3 up
  // make one error per source.
  const size_t expected = static_cast<size_t>((kLibraries - 1) / 2) * kSources;
  std::vector<std::string> first;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    HeaderChecker checker(&run.setup().build_settings(), all, false, false);
    std::vector<Err> errors;
    EXPECT_FALSE(checker.Run(run.setup().scheduler().worker_pool(), all, false,
                             &errors));
    std::vector<std::string> texts;
    for (const Err& err : errors)
      texts.push_back(err.location().file()->name() + " " + err.message());
    std::sort(texts.begin(), texts.end());
    ASSERT_EQ(expected, texts.size());
    if (round == 0)
      first = texts;
    else
      EXPECT_EQ(first, texts);
  }
  EXPECT_NE(first.end(),
            std::find(first.begin(), first.end(),
                      "//l3/s0.cc Can't include this header from here."));
}

// The errors come in the order of the files' paths, not in the order the
// tasks happen to finish: the same list under one thread and under many.
TEST(HeaderCheckerThreadsTest, ErrorsInFileOrderAtAnyThreadCount) {
  QueryTestRun run;
  ASSERT_TRUE(run.Run(ChainTree(30, 8))) << run.output();
  std::vector<const Target*> all =
      run.setup().builder().GetAllGeneratedTargets();

  std::vector<std::string> first;
  for (int threads : {1, 4, 16, 16, 16}) {
    SCOPED_TRACE(threads);
    WorkerPool pool(threads);
    HeaderChecker checker(&run.setup().build_settings(), all, false, false);
    std::vector<Err> errors;
    EXPECT_FALSE(checker.Run(&pool, all, false, &errors));
    std::vector<std::string> texts;
    for (const Err& err : errors)
      texts.push_back(err.location().file()->name() + " " + err.message());
    if (first.empty()) {
      first = texts;
      ASSERT_FALSE(first.empty());
      EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
    } else {
      EXPECT_EQ(first, texts);
    }
  }
}

}  // namespace
