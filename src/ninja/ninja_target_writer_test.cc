/*
 * Checks the text that target writers produce, in two layers. The shared steps are called one by
 * one through a subclass that writes into a string stream, so a test sees exactly what that step
 * emitted. WriteTargetFile() is then run against a temporary source root, where both the returned
 * text and the .ninja file on disk matter. In both layers a target is created, filled in and then
 * resolved before a writer sees it. Failures of the file layer surface through the scheduler's
 * result and the captured console text.
 */
#include "ninja/ninja_target_writer.h"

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
#include "model/config.h"
#include "model/test_with_scope.h"
#include "run/scheduler.h"
#include "util/main_task_loop.h"

namespace {

// Opens the shared steps to the tests.
class TestWriter : public NinjaTargetWriter {
 public:
  using NinjaTargetWriter::NinjaTargetWriter;
  using NinjaTargetWriter::WriteCommonVariables;
  using NinjaTargetWriter::WriteInputDepsStamp;
  using NinjaTargetWriter::WriteTargetStamp;

  // Run() is pure virtual in the base, so it needs a body before a writer can be created; the
  // tests call the shared steps directly.
  void Run() override {}
};

// Holds the targets of one test and the scope they are made from. A target's fields must be set
// between Add() and Resolve(), because resolving works from what is there at that moment.
class NinjaTargetWriterTest : public testing::Test {
 protected:
  // The returned pointer stays valid when more targets are added: growing the vector moves the
  // unique_ptrs, not the targets they own.
  Target* Add(std::string_view dir, std::string_view name, OutputType type) {
    targets_.push_back(setup_.MakeTarget(dir, name, type));
    return targets_.back().get();
  }

  // A resolved action: a hard dependency of whatever depends on it.
  Target* AddAction(std::string_view dir, std::string_view name) {
    Target* action = Add(dir, name, OutputType::Action);
    action->action_values().outputs =
        ParseTestList({"//out/Debug/" + std::string(name) + ".out"});
    Resolve(action);
    return action;
  }

  // A null `toolchain` selects the one of the setup. The ASSERT macros return from this helper
  // alone, so a test carries on after a failed resolve, with the failure recorded.
  void Resolve(Target* target, const Toolchain* toolchain = nullptr) {
    Err err;
    ASSERT_TRUE(
        target->SetToolchain(toolchain ? toolchain : setup_.toolchain(), &err));
    ASSERT_TRUE(target->OnResolved(&err)) << err.message();
  }

  // The list WriteInputDepsStamp() returns, as text, followed by what it
  // wrote.
  std::string InputDeps(const Target* target, size_t uses,
                        const std::vector<const Target*>& extra = {}) {
    std::ostringstream out;
    TestWriter writer(target, out);
    std::string result;
    // The call is evaluated once, before the first iteration, so `out` already holds a possible
    // stamp statement when it is read below. An empty list with nothing written comes out as a
    // lone newline.
    for (const OutputFile& file : writer.WriteInputDepsStamp(extra, uses))
      result += "[" + file.value() + "]";
    return result + "\n" + out.str();
  }

  // Declared before the targets and therefore destroyed after them.
  TestWithScope setup_;
  std::vector<std::unique_ptr<Target>> targets_;
};

TEST_F(NinjaTargetWriterTest, CommonVariablesInFixedOrder) {
  Target* target = Add("//foo/", "bar", OutputType::Group);
  Resolve(target);

  // Per-file types such as the source yield no variable. A set of nothing else leaves out the
  // closing empty line too, as the second case shows, and the third case mixes one in among
  // target-level types.
  struct Case {
    SubstitutionTypes types;
    const char* expected;
  } cases[] = {
      {{}, ""},
      {{&SubstitutionSource, &SubstitutionOutput}, ""},
      {{&SubstitutionTargetOutputName, &SubstitutionLabel,
        &SubstitutionRootOutDir, &SubstitutionTargetGenDir,
        &SubstitutionSource},
       "label = //foo$:bar\n"
       "root_out_dir = .\n"
       "target_gen_dir = gen/foo\n"
       "target_output_name = bar\n"
       "\n"},
      {{&SubstitutionLabelName, &SubstitutionRootGenDir,
        &SubstitutionTargetOutDir},
       "label_name = bar\n"
       "root_gen_dir = gen\n"
       "target_out_dir = obj/foo\n"
       "\n"},
  };
  for (Case& c : cases) {
    // WriteCommonVariables() requires a sorted set. The cases list their types in another order,
    // so the expected lines show the writer's order and not the order of the list.
    std::sort(c.types.begin(), c.types.end(), SubstitutionTypeLess);
    std::ostringstream out;
    TestWriter writer(target, out);
    writer.WriteCommonVariables(c.types);
    EXPECT_EQ(c.expected, out.str());
  }
}

// The values are pasted into commands as they are, so a name must not be
// able to end the command or start another one.
TEST_F(NinjaTargetWriterTest, CommonVariablesAreShellWords) {
  Target* plain = Add("//foo/", "bar", OutputType::SharedLibrary);
  plain->set_output_name("a;touch x;");
  Resolve(plain);
  // A '$' in the name ends up as "\$$": Ninja reduces "$$" to "$", which leaves "\$" for the
  // shell, so no variable is expanded.
  Target* odd = Add("//a b/", "c$d", OutputType::Group);
  Resolve(odd);

  SubstitutionTypes types = {&SubstitutionLabel, &SubstitutionLabelName,
                             &SubstitutionTargetGenDir,
                             &SubstitutionTargetOutputName};
  std::sort(types.begin(), types.end(), SubstitutionTypeLess);
  struct Case {
    const Target* target;
    const char* expected;
  } cases[] = {
      {plain,
       "label = //foo$:bar\n"
       "label_name = bar\n"
       "target_gen_dir = gen/foo\n"
       "target_output_name = liba\\;touch\\$ x\\;\n"
       "\n"},
      {odd,
       "label = //a\\$ b$:c\\$$d\n"
       "label_name = c\\$$d\n"
       "target_gen_dir = gen/a\\$ b\n"
       "target_output_name = c\\$$d\n"
       "\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    TestWriter writer(c.target, out);
    writer.WriteCommonVariables(types);
    EXPECT_EQ(c.expected, out.str());
  }
}

TEST_F(NinjaTargetWriterTest, InputDepsNothingAndSingles) {
  Target* group = Add("//foo/", "g", OutputType::Group);
  Resolve(group);
  // Three uses would justify a stamp, but with no inputs there is nothing to put behind one.
  EXPECT_EQ("\n", InputDeps(group, 3));

  // The script of an action is always an input of it.
  Target* action = Add("//foo/", "a", OutputType::Action);
  // Paths are relative to the build directory //out/Debug/, hence the "../../" in front of
  // foo/script.py.
  action->action_values().script = SourceFile("//foo/script.py");
  action->action_values().outputs = ParseTestList({"//out/Debug/a.out"});
  Resolve(action);
  EXPECT_EQ("[../../foo/script.py]\n", InputDeps(action, 1));

  // A single target is named directly whatever the number of uses.
  Target* gen = AddAction("//gen/", "gen");
  // The copy has one hard dependency and five uses. A stamp over a single file would save nothing,
  // so the expected text ends right after the list.
  Target* copy = Add("//foo/", "c", OutputType::Copy);
  copy->action_values().outputs = ParseTestList({"//out/Debug/x"});
  copy->private_deps().push_back(TestDep(gen));
  Resolve(copy);
  EXPECT_EQ("[obj/gen/gen.stamp]\n", InputDeps(copy, 5));
}

TEST_F(NinjaTargetWriterTest, InputDepsGathersFilesThenTargetsByLabel) {
  Config plain(setup_.settings(), setup_.MakeLabel("//c/", "plain"), {});
  plain.own_values().inputs().push_back(SourceFile("//c/plain.txt"));
  Err err;
  // Has to be resolved before `parent`, which takes over the values of its sub-configs when it is
  // resolved itself.
  ASSERT_TRUE(plain.OnResolved(&err));
  // A config with sub-configs contributes its resolved values.
  Config parent(setup_.settings(), setup_.MakeLabel("//c/", "parent"), {});
  parent.own_values().inputs().push_back(SourceFile("//c/parent.txt"));
  LabelConfigPair sub(plain.label());
  sub.ptr = &plain;
  parent.configs().PushBack(sub);
  ASSERT_TRUE(parent.OnResolved(&err));

  Target* z = AddAction("//z/", "z");
  Target* a = AddAction("//a/", "a");
  // Not a dependency of the action; it reaches the writer through the additional hard dependencies
  // alone.
  Target* extra = AddAction("//m/", "extra");
  // A dependency of the toolchain rather than of the target. It still has to be built first, so it
  // shows up in the list between //m/ and //z/.
  Target* tc_dep = AddAction("//tc/", "dep");
  Toolchain toolchain(setup_.settings(), setup_.toolchain_label(), {});
  TestWithScope::SetUpToolchain(&toolchain);
  toolchain.deps().push_back(TestDep(tc_dep));
  toolchain.ToolchainSetupComplete();

  Target* action = Add("//foo/", "act", OutputType::Action);
  action->action_values().script = SourceFile("//foo/script.py");
  action->action_values().outputs = ParseTestList({"//out/Debug/act.out"});
  action->sources().push_back(SourceFile("//foo/src.txt"));
  action->config_values().inputs().push_back(SourceFile("//foo/own.txt"));
  LabelConfigPair parent_pair(parent.label());
  parent_pair.ptr = &parent;
  action->configs().PushBack(parent_pair);
  // Pushed with z first, so that a.stamp ahead of z.stamp in the result can come from sorting by
  // label and not from the order of declaration.
  action->private_deps().push_back(TestDep(z));
  action->private_deps().push_back(TestDep(a));
  Resolve(action, &toolchain);

  const char kList[] =
      "[../../foo/script.py][../../foo/own.txt][../../c/parent.txt]"
      "[../../c/plain.txt][../../foo/src.txt][obj/a/a.stamp]"
      "[obj/m/extra.stamp][obj/tc/dep.stamp][obj/z/z.stamp]\n";
  // One use: the list itself. An extra target already among the hard
  // dependencies is not repeated.
  EXPECT_EQ(kList, InputDeps(action, 1, {extra, a}));
  // Any other count: a stamp over the list.
  EXPECT_EQ(
      "[obj/foo/act.inputdeps.stamp]\n"
      "build obj/foo/act.inputdeps.stamp: stamp ../../foo/script.py "
      "../../foo/own.txt ../../c/parent.txt ../../c/plain.txt "
      "../../foo/src.txt obj/a/a.stamp obj/m/extra.stamp obj/tc/dep.stamp "
      "obj/z/z.stamp\n",
      InputDeps(action, 0, {extra, a}));
}

TEST_F(NinjaTargetWriterTest, BinaryTargetsTakeNoConfigInputsHere) {
  Target* lib = Add("//foo/", "lib", OutputType::StaticLibrary);
  // With one use, a config input that was taken up would be returned as "[../../foo/in.txt]". The
  // bare newline shows that it was neither listed nor put behind a stamp.
  lib->config_values().inputs().push_back(SourceFile("//foo/in.txt"));
  Resolve(lib);
  EXPECT_EQ("\n", InputDeps(lib, 1));
}

TEST_F(NinjaTargetWriterTest, TargetStamp) {
  Target* group = Add("//foo/", "g", OutputType::Group);
  Resolve(group);
  // The empty lists matter as much as the filled ones: no blank may trail after "stamp", and "||"
  // must appear only when order-only files follow. Paths are escaped on both sides of it, as "a$
  // b" and "e$:f".
  struct Case {
    std::vector<OutputFile> files;
    std::vector<OutputFile> order_only;
    const char* expected;
  } cases[] = {
      {{}, {}, "build obj/foo/g.stamp: stamp\n"},
      {{OutputFile("a b"), OutputFile("c")},
       {},
       "build obj/foo/g.stamp: stamp a$ b c\n"},
      {{}, {OutputFile("d")}, "build obj/foo/g.stamp: stamp || d\n"},
      {{OutputFile("a")},
       {OutputFile("d"), OutputFile("e:f")},
       "build obj/foo/g.stamp: stamp a || d e$:f\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    TestWriter writer(group, out);
    writer.WriteTargetStamp(c.files, c.order_only);
    EXPECT_EQ(c.expected, out.str());
  }
}

// A source root in a temporary directory, a scheduler and the console
// captured, for the targets that write files of their own.
class NinjaTargetWriterFileTest : public NinjaTargetWriterTest {
 protected:
  NinjaTargetWriterFileTest() {
    EXPECT_TRUE(temp_dir_.ok());
    root_ = temp_dir_.path();
    // Must happen before a test writes a target: the root is what turns //out/Debug/ into a
    // directory below the temporary one.
    setup_.build_settings()->set_root_path(root_);
    SetConsoleOutputForTesting(ConsoleMode(), &output_);
  }
  ~NinjaTargetWriterFileTest() override {
    // The console holds a pointer to output_, which dies with the fixture, so it is detached
    // first.
    SetConsoleOutputForTesting(ConsoleMode(), nullptr);
  }

  // Ends the run; false when a failure was reported.
  bool Finish() {
    // Raising the count and dropping it again stands for one finished piece of work, which gives
    // RunUntilDone() a completed count to end on even though the test queued nothing itself.
    scheduler_.IncrementWorkCount();
    scheduler_.DecrementWorkCount();
    return scheduler_.RunUntilDone();
  }

  ScopedTempDir temp_dir_;
  std::string root_;
  std::string output_;
  // Declared ahead of the scheduler, so the loop exists when the scheduler is constructed and
  // outlives it.
  MainTaskLoop loop_;
  Scheduler scheduler_;
};

TEST_F(NinjaTargetWriterFileTest, NonBinaryTextIsReturned) {
  // Verbose logging adds the "Computing" line, which names the target with its toolchain in
  // parentheses. The captured text is compared after Finish().
  scheduler_.set_verbose_logging(true);
  Target* group = Add("//foo/", "g", OutputType::Group);
  Resolve(group);
  EXPECT_EQ("build obj/foo/g.stamp: stamp\n",
            NinjaTargetWriter::WriteTargetFile(group));
  EXPECT_TRUE(Finish());
  EXPECT_EQ("Computing //foo:g(//toolchain:default)\n", output_);
}

TEST_F(NinjaTargetWriterFileTest, BinaryTargetGetsItsOwnFile) {
  // The "x/" subdirectory shows up twice: as the directory in front of obj/ in the file's path,
  // and as the "x_" prefix of the rule names inside it.
  Settings settings(setup_.build_settings(), "x/");
  settings.set_toolchain_label(Label(SourceDir("//tc/"), "x"));
  settings.set_default_toolchain_label(setup_.toolchain_label());
  Toolchain toolchain(&settings, settings.toolchain_label(), {});
  TestWithScope::SetUpToolchain(&toolchain);
  toolchain.ToolchainSetupComplete();
  // Built by hand because Add() would tie the target to the settings and toolchain of the setup.
  // The label has to carry the same toolchain as `settings`.
  Target target(&settings,
                Label(SourceDir("//a/b/"), "c", SourceDir("//tc/"), "x"), {});
  target.set_output_type(OutputType::SourceSet);
  target.sources().push_back(SourceFile("//a/b/c.cc"));
  // The kind of the source is recorded here explicitly, next to the source itself.
  target.source_types_used().Set(SourceFile("//a/b/c.cc").kind());
  Resolve(&target, &toolchain);

  EXPECT_EQ("subninja x/obj/a/b/c.ninja\n",
            NinjaTargetWriter::WriteTargetFile(&target));
  std::string path = root_ + "/out/Debug/x/obj/a/b/c.ninja";
  std::string contents;
  ASSERT_TRUE(ReadWholeFile(path, &contents));
  EXPECT_NE(std::string::npos, contents.find("x_cxx")) << contents;

  // Unchanged text leaves the file alone.
  struct utimbuf old_times = {1000000, 1000000};
  // Backdates the file. A rewrite would move the modification time to the present, so finding
  // 1000000 again proves that the second call compared the text and wrote nothing.
  ASSERT_EQ(0, utime(path.c_str(), &old_times));
  EXPECT_EQ("subninja x/obj/a/b/c.ninja\n",
            NinjaTargetWriter::WriteTargetFile(&target));
  struct stat info;
  ASSERT_EQ(0, stat(path.c_str(), &info));
  EXPECT_EQ(1000000, info.st_mtime);
  EXPECT_TRUE(Finish()) << output_;
}

TEST_F(NinjaTargetWriterFileTest, UnwritableFileFailsTheRun) {
  // A file where the target's obj directory should be.
  ASSERT_TRUE(CreateDirectoryTree(root_ + "/out/Debug/obj", nullptr));
  // The target in //foo/ needs obj/foo as a directory for its lib.ninja. With a one-byte file of
  // that name in place, creating the directory fails before the .ninja file is opened.
  ASSERT_EQ(1, WriteFileBytes(root_ + "/out/Debug/obj/foo", "x", 1));
  Target* target = Add("//foo/", "lib", OutputType::SourceSet);
  Resolve(target);

  // No subninja line for a file that does not exist.
  EXPECT_EQ("", NinjaTargetWriter::WriteTargetFile(target));
  // WriteTargetFile() has no error result beyond the empty string; the failure itself arrives
  // here, through the scheduler. The message names both the path in the way and the file it was
  // needed for.
  EXPECT_FALSE(Finish());
  EXPECT_NE(std::string::npos,
            output_.find("I was creating \"" + root_ +
                         "/out/Debug/obj/foo\" for \"" + root_ +
                         "/out/Debug/obj/foo/lib.ninja\" (FILE_ERROR_EXISTS)."))
      << output_;
}

}  // namespace
