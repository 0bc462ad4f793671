/*
 * Runs the writer against a real temporary directory and checks three results: the Ninja statement
 * it prints, the file it leaves on disk and the outcome of the run. A test adds targets, fills
 * them in, resolves them with dependencies first, and then writes. Tests that care about failures
 * call Finish last and look for the message in the captured console output.
 */
#include "ninja/ninja_generated_file_target_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/console_output.h"
#include "base/files/file_util.h"
#include "base/files/scoped_temp_dir_test_util.h"
#include "lang/err.h"
#include "lang/value.h"
#include "model/test_with_scope.h"
#include "run/scheduler.h"
#include "util/main_task_loop.h"

namespace {

// The values have no origin, since no parsed build file stands behind them.
Value StringList(std::initializer_list<const char*> items) {
  Value list(nullptr, ValueType::kList);
  for (const char* item : items) list.list_value().emplace_back(nullptr, item);
  return list;
}

// A source root in a fresh temporary directory, a scheduler that collects
// the run's failure, and the console captured.
class NinjaGeneratedFileTargetWriterTest : public testing::Test {
 protected:
  NinjaGeneratedFileTargetWriterTest() {
    EXPECT_TRUE(temp_dir_.ok());
    root_ = temp_dir_.path();
    setup_.build_settings()->set_root_path(root_);
    SetConsoleOutputForTesting(ConsoleMode(), &output_);
  }
  ~NinjaGeneratedFileTargetWriterTest() override {
    // The capture points at output_, a member of this fixture, so it must be undone before that
    // string is destroyed.
    SetConsoleOutputForTesting(ConsoleMode(), nullptr);
  }

  // The returned pointer stays valid while targets_ grows, because the vector moves the owning
  // pointers and not the targets.
  Target* Add(std::string_view dir, std::string_view name, OutputType type) {
    targets_.push_back(setup_.MakeTarget(dir, name, type));
    return targets_.back().get();
  }

  // A generated_file //foo:g writing //out/Debug/gen.txt.
  Target* AddGenerated() {
    Target* target = Add("//foo/", "g", OutputType::GeneratedFile);
    target->action_values().outputs = ParseTestList({"//out/Debug/gen.txt"});
    return target;
  }

  // Everything the test sets on a target comes before this call. A failed ASSERT leaves only this
  // helper, so the test body itself carries on.
  void Resolve(Target* target) {
    Err err;
    ASSERT_TRUE(target->SetToolchain(setup_.toolchain(), &err));
    ASSERT_TRUE(target->OnResolved(&err)) << err.message();
  }

  // Returns just the Ninja text; the generated file is a side effect, to be read with ReadOutput.
  std::string Write(const Target* target) {
    std::ostringstream out;
    NinjaGeneratedFileTargetWriter writer(target, out);
    writer.Run();
    return out.str();
  }

  // Ends the run; false when a failure was reported.
  bool Finish() {
    // These tests schedule no work of their own, so one unit is taken and given back before
    // waiting for the run to end.
    scheduler_.IncrementWorkCount();
    scheduler_.DecrementWorkCount();
    return scheduler_.RunUntilDone();
  }

  std::string OutputPath() const { return root_ + "/out/Debug/gen.txt"; }

  std::string ReadOutput() const {
    std::string contents;
    EXPECT_TRUE(ReadWholeFile(OutputPath(), &contents));
    return contents;
  }

  ScopedTempDir temp_dir_;
  std::string root_;
  std::string output_;
  TestWithScope setup_;
  MainTaskLoop loop_;
  Scheduler scheduler_;
  std::vector<std::unique_ptr<Target>> targets_;
};

TEST_F(NinjaGeneratedFileTargetWriterTest, WritesContentsAndStampsLikeAGroup) {
  Target* dep = Add("//dep/", "dep", OutputType::Group);
  Resolve(dep);
  Target* data = Add("//data/", "data", OutputType::Group);
  Resolve(data);

  Target* target = AddGenerated();
  target->set_contents(StringList({"a", "b"}));
  target->private_deps().push_back(TestDep(dep));
  target->data_deps().push_back(TestDep(data));
  Resolve(target);

  // The private dependency is a real input of the stamp, while the data dependency comes after
  // "||" and is only ordered before it.
  EXPECT_EQ(
      "build obj/foo/g.stamp: stamp obj/dep/dep.stamp || "
      "obj/data/data.stamp\n",
      Write(target));
  // A list is written with one item to a line, each ended by a newline; a plain string, as in the
  // next test, gets none.
  EXPECT_EQ("a\nb\n", ReadOutput());
  EXPECT_TRUE(Finish()) << output_;
}

TEST_F(NinjaGeneratedFileTargetWriterTest, UnchangedFileIsNotRewritten) {
  Target* target = AddGenerated();
  target->set_contents(Value(nullptr, "same"));
  Resolve(target);
  Write(target);

  // Back-date the file: a rewrite would bring its time forward again.
  struct utimbuf old_times = {1000000, 1000000};
  ASSERT_EQ(0, utime(OutputPath().c_str(), &old_times));
  // The second write renders "same" again and finds it on disk, so the time must still read
  // 1000000.
  Write(target);
  struct stat info;
  ASSERT_EQ(0, stat(OutputPath().c_str(), &info));
  EXPECT_EQ(1000000, info.st_mtime);
  EXPECT_EQ("same", ReadOutput());
}

TEST_F(NinjaGeneratedFileTargetWriterTest, CollectsMetadataOfDepsNotItsOwn) {
  Target* dep = Add("//dep/", "dep", OutputType::Group);
  dep->metadata().contents()["files"] = StringList({"from_dep"});
  Resolve(dep);

  Target* target = AddGenerated();
  // The target carries the same key as its dependency, so "own" would show up in the file if the
  // walk began at the target itself.
  target->metadata().contents()["files"] = StringList({"own"});
  target->data_keys().push_back("files");
  target->private_deps().push_back(TestDep(dep));
  Resolve(target);

  Write(target);
  EXPECT_EQ("from_dep\n", ReadOutput());
}

TEST_F(NinjaGeneratedFileTargetWriterTest, BadConversionFailsButStamps) {
  Target* target = AddGenerated();
  target->set_contents(StringList({"a"}));
  // Conversion fails after the contents are picked but before the file is opened, which is why the
  // stamp appears below and the output file does not.
  target->set_output_conversion(Value(nullptr, "no such conversion"));
  Resolve(target);

  EXPECT_EQ("build obj/foo/g.stamp: stamp\n", Write(target));
  EXPECT_FALSE(Finish());
  EXPECT_NE(std::string::npos, output_.find("Not a valid output_conversion."))
      << output_;
  struct stat info;
  EXPECT_NE(0, stat(OutputPath().c_str(), &info));
}

TEST_F(NinjaGeneratedFileTargetWriterTest, WriteFailureFailsTheRun) {
  // A file where the output's directory should be.
  ASSERT_EQ(1, WriteFileBytes(root_ + "/out", "x", 1));
  Target* target = AddGenerated();
  target->set_contents(Value(nullptr, "text"));
  Resolve(target);

  EXPECT_EQ("build obj/foo/g.stamp: stamp\n", Write(target));
  EXPECT_FALSE(Finish());
  EXPECT_NE(std::string::npos, output_.find("Unable to")) << output_;
}

}  // namespace
