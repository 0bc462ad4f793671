#include <memory>
#include <string>
#include <vector>

#include "base/files/file_replace.h"
#include "base/files/file_util.h"
#include "base/files/scoped_temp_dir_test_util.h"
#include "base/json/json_parser.h"
#include "base/values.h"
#include "description/query_test_util.h"
#include "gtest/gtest.h"
#include "ide/compile_commands_writer.h"
#include "run/builder.h"
#include "util/worker_pool.h"

namespace {

constexpr char kManyTargets[] =
    R"(foreach(i, [ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 ]) {
  foreach(j, [ 0, 1, 2, 3, 4, 5, 6 ]) {
    source_set("lib_${i}_${j}") {
      sources = [ "a_${i}_${j}.cc", "b_${i}_${j}.cc" ]
      defines = [ "N=${i}${j}" ]
    }
  }
}
)";

// Enough targets for the entries to be rendered on worker threads: the
// result must not depend on which thread finished first.
TEST(CompileCommandsWriterThreadsTest, ManyTargetsKeepTheirOrder) {
  std::string build_file = kManyTargets;
  QueryTestRun run;
  ASSERT_TRUE(run.Run({{"BUILD.qb", build_file}})) << run.output();
  std::vector<const Target*> targets =
      run.setup().builder().GetAllGeneratedTargets();
  ASSERT_EQ(70u, targets.size());

  std::string first;
  WriteCompileCommandsJson(&run.setup().build_settings(), targets,
                           run.setup().scheduler().worker_pool(), &first);
  for (int attempt = 0; attempt < 5; attempt++) {
    std::string again;
    WriteCompileCommandsJson(&run.setup().build_settings(), targets,
                             run.setup().scheduler().worker_pool(), &again);
    ASSERT_EQ(first, again);
  }

  // Serial renders of a few targets each give the same entries in order.
  std::vector<std::string> expected_files;
  for (size_t i = 0; i < targets.size(); i++) {
    std::string one;
    WriteCompileCommandsJson(&run.setup().build_settings(), {targets[i]},
                             run.setup().scheduler().worker_pool(), &one);
    std::unique_ptr<GenericValue> entries = JsonReader::Read(one);
    ASSERT_TRUE(entries && entries->is_list());
    for (const GenericValue& entry : entries->GetList()) {
      const GenericValue* file = nullptr;
      ASSERT_TRUE(entry.FindByPath("file", &file));
      expected_files.push_back(file->GetString());
    }
  }
  std::unique_ptr<GenericValue> all = JsonReader::Read(first);
  ASSERT_TRUE(all && all->is_list());
  std::vector<std::string> files;
  for (const GenericValue& entry : all->GetList()) {
    const GenericValue* file = nullptr;
    ASSERT_TRUE(entry.FindByPath("file", &file));
    files.push_back(file->GetString());
  }
  EXPECT_EQ(140u, files.size());
  EXPECT_EQ(expected_files, files);
}

// The file is made while the caller goes on with other work of the run on
// the same workers, reading the same targets: put in place, it holds the
// text made alone; dropped before that, the old file stays and nothing is
// left beside it.
TEST(CompileCommandsWriterThreadsTest, MadeBesideOtherWork) {
  QueryTestRun run;
  ASSERT_TRUE(run.Run({{"BUILD.qb", kManyTargets}})) << run.output();
  const BuildSettings* build_settings = &run.setup().build_settings();
  const Builder& builder = run.setup().builder();
  WorkerPool* pool = run.setup().scheduler().worker_pool();
  std::vector<const Target*> targets = builder.GetAllGeneratedTargets();
  std::string expected;
  WriteCompileCommandsJson(build_settings, targets, pool, &expected);

  const std::string dir = run.tree().SystemPath("out");
  const std::string path = dir + "/compile_commands.json";
  for (bool finish : {false, true}) {
    SCOPED_TRACE(finish ? "finished" : "dropped");
    ASSERT_TRUE(
        ReplaceFile(path, "old\n", ReplaceMode::kAlways, nullptr, nullptr));
    std::vector<std::string> before = DirectoryEntries(dir);
    {
      PendingCompileCommands pending(build_settings, builder, pool, "");
      std::vector<std::string> others(8);
      std::vector<Task> tasks;
      for (std::string& other : others) {
        tasks.push_back([&, text = &other] {
          WriteCompileCommandsJson(build_settings, targets, nullptr, text);
        });
      }
      pool->RunTasksAndWait(std::move(tasks));
      for (const std::string& other : others) EXPECT_EQ(expected, other);
      if (finish) {
        Err err;
        EXPECT_TRUE(pending.Finish(&err)) << err.message();
      }
    }
    std::string contents;
    ASSERT_TRUE(ReadWholeFile(path, &contents));
    EXPECT_EQ(finish ? expected : "old\n", contents);
    EXPECT_EQ(before, DirectoryEntries(dir));
  }
}

}  // namespace
