/*
 * Checks the exact text that NinjaBuildWriter puts in build.ninja and build.ninja.d, and the
 * errors it reports when names or paths clash. Most tests make targets in memory, resolve them and
 * run the writer on string streams, then compare the text after the regeneration statement. A
 * target's outputs and output name have to be set between Add and Resolve, because resolving
 * computes the paths that the writer prints. The second fixture goes through a builder, a loader
 * and a scheduler and reads back real files in a temporary directory, which covers the order of
 * the two writes and what survives a failure.
 */
#include "lang/file_writing.h"
#include "ninja/ninja_build_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/command_line.h"
#include "base/console_output.h"
#include "base/files/file_util.h"
#include "base/files/scoped_temp_dir_test_util.h"
#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "model/escape.h"
#include "model/general_tool.h"
#include "model/pool.h"
#include "model/test_with_scope.h"
#include "run/builder.h"
#include "run/loader.h"
#include "run/scheduler.h"
#include "util/main_task_loop.h"

namespace {

// Holds two toolchains, the default one from setup_ and a second one whose files go under "x/".
// Targets gather in targets_ and Run hands all of them to one writer, so a test that loops over
// cases has to clear the vector between them.
class NinjaBuildWriterTest : public testing::Test {
 protected:
  // "x/" is the second toolchain's directory below the build directory, which is why its line
  // reads "subninja x/toolchain.ninja".
  NinjaBuildWriterTest() : x_settings_(setup_.build_settings(), "x/") {
    // The labels go into the settings first, because the toolchain made below copies its own label
    // from them.
    x_settings_.set_toolchain_label(Label(SourceDir("//tc/"), "x"));
    x_settings_.set_default_toolchain_label(setup_.toolchain_label());
    x_toolchain_ = std::make_unique<Toolchain>(
        &x_settings_, x_settings_.toolchain_label(), std::set<SourceFile>());
    // The tools have to be in place before ToolchainSetupComplete, which closes the toolchain's
    // setup; targets are resolved against it after that.
    TestWithScope::SetUpToolchain(x_toolchain_.get());
    x_toolchain_->ToolchainSetupComplete();
  }

  // A resolved target of the default toolchain.
  Target* Add(std::string_view dir, std::string_view name,
              OutputType type = OutputType::Group) {
    // The fixture owns the target. The returned pointer stays good when the vector grows, since
    // the vector moves the unique_ptr and not the target, and it ends with targets_.clear(). The
    // caller still has to call Resolve, after any change to the outputs or the output name.
    targets_.push_back(setup_.MakeTarget(dir, name, type));
    Target* target = targets_.back().get();
    // An action gets one output named after itself, for example "//out/Debug/a.out" for "a". A
    // test that wants a clash replaces the list before it resolves the target.
    if (type == OutputType::Action) {
      target->action_values().outputs =
          ParseTestList({"//out/Debug/" + std::string(name) + ".out"});
    }
    return target;
  }

  // A null `toolchain` stands for the default one. The toolchain is set first because resolving
  // takes the tools' output patterns from it. A failed ASSERT here leaves this helper but not the
  // calling test, which goes on with the failure recorded.
  void Resolve(Target* target, const Toolchain* toolchain = nullptr) {
    Err err;
    ASSERT_TRUE(
        target->SetToolchain(toolchain ? toolchain : setup_.toolchain(), &err));
    ASSERT_TRUE(target->OnResolved(&err)) << err.message();
  }

  // Runs the writer over every target made so far (in label order) and the
  // toolchains they use; fills ninja_ and depfile_. With `dependency_views`
  // the files are given as views and copies together, after construction.
  bool Run(Err* err, std::vector<std::string> dependency_files = {},
           std::vector<std::string_view> dependency_views = {}) {
    std::vector<const Target*> all;
    for (const auto& target : targets_) all.push_back(target.get());
    // The writer expects its targets in label order and the tests add them in any order, so they
    // are sorted here. `defaults` is filled from the sorted list and so keeps that order.
    std::sort(all.begin(), all.end(), [](const Target* a, const Target* b) {
      return a->label() < b->label();
    });
    NinjaBuildWriter::ToolchainMap toolchains;
    // The default toolchain goes in even when no target uses it, as the writer's contract asks;
    // its subninja line therefore appears in tests without any target.
    toolchains[setup_.settings()] = setup_.toolchain();
    std::vector<const Target*> defaults;
    for (const Target* target : all) {
      // Targets are told apart by the address of their Settings, not by label. Two Settings
      // objects with the same output directory thus make two map entries, which DuplicateToolchain
      // relies on.
      if (target->settings() == setup_.settings())
        defaults.push_back(target);
      else
        toolchains[target->settings()] = target->toolchain();
    }
    std::ostringstream ninja;
    std::ostringstream depfile;
    // Without views the files go through the constructor. With views the constructor gets an empty
    // list and set_dependency_files supplies both lists, so that one helper covers both ways in.
    const bool as_views = !dependency_views.empty();
    NinjaBuildWriter writer(
        setup_.build_settings(), "qb gen . -q", std::move(toolchains), all,
        setup_.toolchain(), defaults,
        as_views ? std::vector<std::string>() : std::move(dependency_files),
        ninja, depfile);
    // This has to come before writer.Run, which writes the depfile. The views need to stay valid
    // until the writer is destroyed at the end of this function, so their text belongs to the
    // calling test.
    if (as_views) {
      writer.set_dependency_files(std::move(dependency_views),
                                  std::move(dependency_files));
    }
    bool ok = writer.Run(err);
    // The texts are kept on failure too, so a test should look at the result before it compares
    // them.
    ninja_ = ninja.str();
    depfile_ = depfile.str();
    return ok;
  }

  // build.ninja after the regeneration statement.
  std::string Body() const {
    // The marker is the last line of the regeneration statement. What is returned starts right
    // after its newline, so the expected texts open with the blank line that separates the next
    // block.
    const std::string_view kEnd = "  depfile = build.ninja.d\n";
    size_t end = ninja_.find(kEnd);
    EXPECT_NE(std::string::npos, end) << ninja_;
    return ninja_.substr(end + kEnd.size());
  }

  // Declaration order matters: x_settings_ is built from setup_, x_toolchain_ points to
  // x_settings_, and targets point to both. Destruction runs the other way, so the targets go
  // before what they refer to.
  TestWithScope setup_;
  Settings x_settings_;
  std::unique_ptr<Toolchain> x_toolchain_;
  std::vector<std::unique_ptr<Target>> targets_;
  std::string ninja_;
  std::string depfile_;
};

TEST_F(NinjaBuildWriterTest, OpeningBlock) {
  Err err;
  ASSERT_TRUE(Run(&err));
  // Taking the length of Body() off the whole text leaves the opening block, its depfile line
  // included.
  EXPECT_EQ(
      "ninja_required_version = 1.7.2\n"
      "\n"
      "rule qb\n"
      "  command = qb gen . -q\n"
      "  description = Regenerating ninja files\n"
      "\n"
      "build build.ninja: qb\n"
      "  generator = 1\n"
      "  depfile = build.ninja.d\n",
      ninja_.substr(0, ninja_.size() - Body().size()));
}

TEST_F(NinjaBuildWriterTest, NoDefaultTargets) {
  // The target is made by hand because Add labels targets with the default toolchain. This one
  // carries the label of x, so it reaches the toolchain map but not the list of default targets.
  Target* other =
      targets_
          .emplace_back(std::make_unique<Target>(
              &x_settings_,
              Label(SourceDir("//foo/"), "bar", SourceDir("//tc/"), "x"),
              std::set<SourceFile>()))
          .get();
  other->set_output_type(OutputType::Group);
  Resolve(other, x_toolchain_.get());
  Err err;
  ASSERT_TRUE(Run(&err)) << err.message();
  // Phony rules, "all" and the default statement come from the default toolchain's targets. With
  // none of those, two blank lines follow the subninja lines and nothing else.
  EXPECT_EQ(
      "\n"
      "subninja toolchain.ninja\n"
      "subninja x/toolchain.ninja\n"
      "\n"
      "\n",
      Body());
}

// Short names: top-level targets, then //foo:foo-like ones, then names
// borne once; every target also gets its long name and, when its name
// repeats its directory's, the directory.
TEST_F(NinjaBuildWriterTest, PhonyNamesAllAndDefault) {
  // The two targets named dup leave that name ambiguous, so they get their long names alone.
  // //foo:foo already holds "foo" as its short name, so its directory adds no second rule, while
  // //baz/qux:qux gets "qux" and also "baz/qux". In the names, "$:" is ninja's escape for a colon.
  Resolve(Add("//", "top"));
  Resolve(Add("//foo/", "foo"));
  Resolve(Add("//baz/qux/", "qux"));
  Resolve(Add("//a/", "dup"));
  Resolve(Add("//b/", "dup"));
  Err err;
  ASSERT_TRUE(Run(&err)) << err.message();
  EXPECT_EQ(
      "\n"
      "subninja toolchain.ninja\n"
      "\n"
      "build top: phony obj/top.stamp\n"
      "build foo: phony obj/foo/foo.stamp\n"
      "build qux: phony obj/baz/qux/qux.stamp\n"
      "build $:top: phony obj/top.stamp\n"
      "build a$:dup: phony obj/a/dup.stamp\n"
      "build b$:dup: phony obj/b/dup.stamp\n"
      "build baz/qux$:qux: phony obj/baz/qux/qux.stamp\n"
      "build baz/qux: phony obj/baz/qux/qux.stamp\n"
      "build foo$:foo: phony obj/foo/foo.stamp\n"
      "\n"
      "build all: phony $\n"
      "    obj/top.stamp $\n"
      "    obj/a/dup.stamp $\n"
      "    obj/b/dup.stamp $\n"
      "    obj/baz/qux/qux.stamp $\n"
      "    obj/foo/foo.stamp\n"
      "\n"
      "default all\n",
      Body());
}

TEST_F(NinjaBuildWriterTest, DefaultTarget) {
  // `root_dir` is the directory of the root target and `tail` is the text after the subninja
  // block. In the first case the short name "default" exists, so the statement uses it. In the
  // second, two targets share the name and neither may have it, so the statement gives the output
  // path of the one in the root target's directory.
  struct Case {
    const char* name;
    const char* root_dir;
    std::vector<std::pair<const char*, const char*>> targets;
    const char* tail;
  } cases[] = {
      {"top-level default",
       "//",
       {{"//", "default"}},
       "build default: phony obj/default.stamp\n"
       "build $:default: phony obj/default.stamp\n"
       "\n"
       "build all: phony $\n"
       "    obj/default.stamp\n"
       "\n"
       "default default\n"},
      {"default without a short name",
       "//build/",
       {{"//build/", "default"}, {"//other/", "default"}},
       "build build$:default: phony obj/build/default.stamp\n"
       "build other$:default: phony obj/other/default.stamp\n"
       "\n"
       "build all: phony $\n"
       "    obj/build/default.stamp $\n"
       "    obj/other/default.stamp\n"
       "\n"
       "default obj/build/default.stamp\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Targets left from the previous case would add phony rules and could make "default"
    // ambiguous.
    targets_.clear();
    setup_.build_settings()->set_root_target_label(
        Label(SourceDir(c.root_dir), ""));
    for (const auto& [dir, name] : c.targets) Resolve(Add(dir, name));
    Err err;
    ASSERT_TRUE(Run(&err)) << err.message();
    EXPECT_EQ(std::string("\nsubninja toolchain.ninja\n\n") + c.tail, Body());
  }
}

TEST_F(NinjaBuildWriterTest, ExecutableNames) {
  // //foo:foo takes "foo" before the executable named foo can.
  Resolve(Add("//foo/", "foo"));
  Target* foo_exe = Add("//tools/", "foo", OutputType::Executable);
  // Outputs count as names already taken. With a different output name, the file itself does not
  // occupy "foo", and the test shows the ranking between the two targets.
  foo_exe->set_output_name("foo_tool");
  Resolve(foo_exe);
  // Two executables named tests: no short name for either.
  for (const char* dir : {"//a/", "//b/"}) {
    Target* tests = Add(dir, "tests", OutputType::Executable);
    // dir[2] is the letter after the two slashes, so "//a/" gives tests_a. Both executables link
    // into the root of the build directory, and with equal output names they would end as a
    // duplicate output before any name is chosen.
    tests->set_output_name(std::string("tests_") + dir[2]);
    Resolve(tests);
  }
  // An executable's own name is preferred even when a group shares it.
  Target* app = Add("//app/", "app_main", OutputType::Executable);
  // The output is named apart from the target, so that "app_main" can come from the phony rule and
  // not from the linked file.
  app->set_output_name("app_bin");
  Resolve(app);
  Resolve(Add("//g/", "app_main"));
  Err err;
  ASSERT_TRUE(Run(&err)) << err.message() << err.help_text();
  EXPECT_EQ(
      "\nsubninja toolchain.ninja\n\n"
      "build foo: phony obj/foo/foo.stamp\n"
      "build app_main: phony ./app_bin\n"
      "build a$:tests: phony ./tests_a\n"
      "build app$:app_main: phony ./app_bin\n"
      "build b$:tests: phony ./tests_b\n"
      "build foo$:foo: phony obj/foo/foo.stamp\n"
      "build g$:app_main: phony obj/g/app_main.stamp\n"
      "build tools$:foo: phony ./foo_tool\n"
      "\n"
      "build all: phony $\n"
      "    ./tests_a $\n"
      "    ./app_bin $\n"
      "    ./tests_b $\n"
      "    obj/foo/foo.stamp $\n"
      "    obj/g/app_main.stamp $\n"
      "    ./foo_tool\n"
      "\n"
      "default all\n",
      Body());
}

TEST_F(NinjaBuildWriterTest, DuplicateOutputs) {
  struct Case {
    // `outputs` pairs the name of an action in //foo with its one output; `collisions` lists the
    // labels the error should name. For "all is taken" there is a single label, because the other
    // claim on "all" is the writer's own phony rule and has no target.
    const char* name;
    std::vector<std::pair<const char*, const char*>> outputs;
    const char* output;
    std::vector<const char*> collisions;
  } cases[] = {
      {"all is taken", {{"a", "//out/Debug/all"}}, "all", {"//foo:a"}},
      // The executable's link writes "{{root_out_dir}}/o", which expands to
      // "./o"; the action writes "o". Both are the same file, so both
      // targets are named.
      {"leading ./", {{"o", "//out/Debug/o"}}, "o", {"//bar:o", "//foo:o"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    targets_.clear();
    // This case needs a second kind of target, an executable whose link output is spelt "./o",
    // next to the action that writes "o". Its directory //bar sorts before //foo, which gives the
    // order of the collisions.
    if (std::string_view(c.name) == "leading ./") {
      Target* executable = Add("//bar/", "o", OutputType::Executable);
      Resolve(executable);
      // The dependency file keeps the expansion as it is; the outputs that
      // are compared lose the "./".
      ASSERT_EQ("./o", executable->dependency_output_file().value());
      ASSERT_EQ(1u, executable->computed_outputs().size());
      EXPECT_EQ("o", executable->computed_outputs()[0].value());
    }
    for (const auto& [name, output] : c.outputs) {
      Target* action = Add("//foo/", name, OutputType::Action);
      // Replaces the output that Add gave the action; it has to happen before Resolve, which
      // computes the output files from this list.
      action->action_values().outputs = ParseTestList({output});
      Resolve(action);
    }
    Err err;
    EXPECT_FALSE(Run(&err));
    EXPECT_EQ("Duplicate output file.", err.message());
    std::string help =
        "Two or more targets generate the same output:\n  " +
        std::string(c.output) +
        "\n\nThis is can often be fixed by changing one of the target names, "
        "or by \nsetting an output_name on one of them.\n\nCollisions:\n";
    for (const char* collision : c.collisions)
      help += "  " + std::string(collision) + "\n";
    EXPECT_EQ(help, err.help_text());
  }
}

TEST_F(NinjaBuildWriterTest, CollidingOutputsListEveryTarget) {
  // Two targets with one output: the second is where it collides, and the
  // error names both.
  for (const char* name : {"a", "b"}) {
    Target* action = Add("//foo/", name, OutputType::Action);
    action->action_values().outputs = ParseTestList({"//out/Debug/same"});
    Resolve(action);
  }
  Err err;
  EXPECT_FALSE(Run(&err));
  EXPECT_NE(std::string::npos,
            err.help_text().find("Collisions:\n  //foo:a\n  //foo:b\n"))
      << err.help_text();
  // The pair yields one sub-error, not one for each target.
  ASSERT_EQ(1u, err.sub_errs().size());
  EXPECT_EQ("Collision.", err.sub_errs()[0].message());
}

TEST_F(NinjaBuildWriterTest, DuplicateToolchain) {
  // Same output directory "x/" as x_settings_ but a different label, so two distinct toolchains
  // would both write x/toolchain.ninja.
  Settings other_x(setup_.build_settings(), "x/");
  other_x.set_toolchain_label(Label(SourceDir("//other/"), "x"));
  other_x.set_default_toolchain_label(setup_.toolchain_label());
  Toolchain other_toolchain(&other_x, other_x.toolchain_label(), {});
  TestWithScope::SetUpToolchain(&other_toolchain);
  other_toolchain.ToolchainSetupComplete();

  // Run learns of a toolchain other than the default through the targets that use it, so each of
  // the two gets one. Both targets are //foo:bar and differ in their toolchain label; neither
  // belongs to the default toolchain, so phony names play no part in the error.
  for (auto [settings, toolchain] :
       {std::pair<Settings*, Toolchain*>{&x_settings_, x_toolchain_.get()},
        {&other_x, &other_toolchain}}) {
    Target* target = targets_
                         .emplace_back(std::make_unique<Target>(
                             settings,
                             Label(SourceDir("//foo/"), "bar",
                                   settings->toolchain_label().dir(), "x"),
                             std::set<SourceFile>()))
                         .get();
    target->set_output_type(OutputType::Group);
    Resolve(target, toolchain);
  }
  Err err;
  EXPECT_FALSE(Run(&err));
  EXPECT_EQ("Duplicate toolchain.", err.message());
  EXPECT_EQ(
      "Two or more toolchains write to the same directory:\n  //out/Debug/x/"
      "\n\nThis can be fixed by making sure that distinct toolchains have\n"
      "distinct names.\n",
      err.help_text());
  ASSERT_EQ(1u, err.sub_errs().size());
  EXPECT_EQ("Previous toolchain.", err.sub_errs()[0].message());
}

TEST_F(NinjaBuildWriterTest, PoolsOfToolsAndActions) {
  // Ninja predefines a pool named console with depth 1. The stamp tool uses this one, yet the
  // expected text has no declaration for it.
  Pool console(setup_.settings(), setup_.MakeLabel("//", "console"), {});
  console.set_depth(1);
  Pool link_pool(setup_.settings(), setup_.MakeLabel("//pools/", "link"), {});
  link_pool.set_depth(4);
  Pool action_pool(setup_.settings(), setup_.MakeLabel("//pools/", "act"), {});
  action_pool.set_depth(2);
  // Used by nothing, so not declared.
  Pool unused(setup_.settings(), setup_.MakeLabel("//pools/", "unused"), {});

  // A separate toolchain with the default one's settings and label, because the tools need pools
  // before setup is completed and the fixture's toolchain is past that point. Run would pass the
  // fixture's toolchain, so this test makes its own writer.
  Toolchain toolchain(setup_.settings(), setup_.toolchain_label(), {});
  TestWithScope::SetUpToolchain(&toolchain);
  auto stamp = std::make_unique<GeneralTool>(Tool::kToolStamp);
  TestWithScope::SetCommandForTool("touch {{output}}", stamp.get());
  LabelPoolPair console_pair(console.label());
  // Nothing resolves labels to pools in this test, so the pointer is filled in by hand beside the
  // label. The same goes for the two pairs below.
  console_pair.ptr = &console;
  stamp->set_pool(console_pair);
  toolchain.SetTool(std::move(stamp));
  auto link = std::make_unique<CTool>(Tool::kToolLink);
  TestWithScope::SetCommandForTool("ld -o {{output}}", link.get());
  link->set_outputs(ParseTestList({"{{root_out_dir}}/{{target_output_name}}"}));
  LabelPoolPair link_pair(link_pool.label());
  link_pair.ptr = &link_pool;
  link->set_pool(link_pair);
  toolchain.SetTool(std::move(link));
  toolchain.ToolchainSetupComplete();

  // Its pool comes from the action's own values and not from a tool, so the test covers both
  // sources. The pools are expected by name, pools_act before pools_link, although the tool's pool
  // was set first.
  Target* foreach = Add("//foo/", "each", OutputType::ActionForeach);
  foreach
    ->action_values().outputs =
        ParseTestList({"{{source_gen_dir}}/{{source_name_part}}.h"});
  // With this source the pattern above yields a file named a.h. The phony rules still refer to the
  // target's stamp file.
  foreach
    ->sources().push_back(SourceFile("//foo/a.idl"));
  LabelPoolPair action_pair(action_pool.label());
  action_pair.ptr = &action_pool;
  foreach
    ->action_values().pool = action_pair;
  Resolve(foreach, &toolchain);

  std::vector<const Target*> all = {foreach};
  NinjaBuildWriter::ToolchainMap toolchains;
  toolchains[setup_.settings()] = &toolchain;
  std::ostringstream ninja;
  std::ostringstream depfile;
  // The same list serves as all targets and as the default toolchain's targets, since the one
  // target belongs to that toolchain.
  NinjaBuildWriter writer(setup_.build_settings(), "qb gen .",
                          std::move(toolchains), all, &toolchain, all, {},
                          ninja, depfile);
  Err err;
  ASSERT_TRUE(writer.Run(&err)) << err.message();
  // Stored in the fixture so that Body() can cut off the regeneration statement.
  ninja_ = ninja.str();
  EXPECT_EQ(
      "\n"
      "pool pools_act\n"
      "  depth = 2\n"
      "\n"
      "pool pools_link\n"
      "  depth = 4\n"
      "\n"
      "subninja toolchain.ninja\n"
      "\n"
      "build each: phony obj/foo/each.stamp\n"
      "build foo$:each: phony obj/foo/each.stamp\n"
      "\n"
      "build all: phony $\n"
      "    obj/foo/each.stamp\n"
      "\n"
      "default all\n",
      Body());
}

TEST_F(NinjaBuildWriterTest, Depfile) {
  Err err;
  // The build directory is /src/out/Debug, so /src/.qb becomes ../../.qb and /elsewhere/x.py needs
  // a third step up. The repeated /src/b/BUILD.qb is listed once, the order is that of the
  // absolute paths, and the space in "a b" is escaped with a backslash.
  ASSERT_TRUE(Run(&err, {"/src/b/BUILD.qb", "/src/.qb", "/src/b/BUILD.qb",
                         "/src/a b/BUILD.qb", "/elsewhere/x.py"}));
  EXPECT_EQ(
      "build.ninja: ../../../elsewhere/x.py ../../.qb ../../a\\ b/BUILD.qb "
      "../../b/BUILD.qb",
      depfile_);
}

// Views of the store's paths and the copied ones are one list: sorted
// together, and a file in both is listed once.
TEST_F(NinjaBuildWriterTest, DepfileMergesViewsAndCopies) {
  // The strings live in the test body, so the views into them outlast the writer that Run creates.
  const std::string views_storage[] = {"/src/b/BUILD.qb", "/src/.qb",
                                       "/src/a b/BUILD.qb"};
  std::vector<std::string_view> views(std::begin(views_storage),
                                      std::end(views_storage));
  Err err;
  // /src/b/BUILD.qb is given both as a view and as a copy; the expected text is the same as in the
  // Depfile test.
  ASSERT_TRUE(Run(&err, {"/src/b/BUILD.qb", "/elsewhere/x.py"}, views));
  EXPECT_EQ(
      "build.ninja: ../../../elsewhere/x.py ../../.qb ../../a\\ b/BUILD.qb "
      "../../b/BUILD.qb",
      depfile_);
}

// Each file's path from the build directory is made from the directory's
// components split once; it must be what RelativeFilePath() makes of the
// two whole paths, however oddly the file is spelt.
TEST_F(NinjaBuildWriterTest, DepfilePathsMatchRelativeFilePath) {
  std::vector<std::string> files = {
      "/src/out/Debug",          // The build directory itself.
      "/src/out/Debug/",         // The same with a slash.
      "/src/out/Debug/args.qb",  // One component below it.
      "/src/out",                // One above it.
      "/src/out/Debug/gen/x.qbi",
      "/src//b/./c/../BUILD.qb",
      "/src/out/Debugger/f",  // Shares a prefix, not a component.
      "/",
      "//net/share/BUILD.qb",
      "relative/BUILD.qb",
      "/other root/$x:y#z.py",
  };
  Err err;
  // Run takes its own copy, so `files` can be sorted and used again below.
  ASSERT_TRUE(Run(&err, files));
  // The writer lists files sorted by their text, so the expected list has to be in that order. No
  // string occurs twice; the build directory with and without its slash are two entries, and both
  // are expected.
  std::sort(files.begin(), files.end());
  std::string build_dir = "/src/out/Debug/";
  // Pins the directory that the sample paths were chosen around; a different one would leave cases
  // such as "one above it" untested without any failure.
  ASSERT_EQ(build_dir,
            SourcePathToSystemPath(setup_.build_settings()->build_dir().value(),
                                   setup_.build_settings()->root_path()));
  std::string expected = "build.ninja:";
  for (const std::string& file : files) {
    expected += " " + EscapeString(RelativeFilePath(build_dir, file),
                                   EscapeOptionsFor(EscapingMode::Depfile));
  }
  EXPECT_EQ(expected, depfile_);
}

TEST_F(NinjaBuildWriterTest, RegenerationCommand) {
  // In the four results the program, the root and the dot file are relative to the build
  // directory: /src/out/qb seen from /src/out/Debug is ../qb. The directory argument becomes ".",
  // and -q appears once whether it was given or not. In the second case --args is left out, -v
  // turns into --v, and the switches follow in name order.
  struct Case {
    const char* name;
    const char* root;
    const char* dotfile;
    const char* program;
    std::vector<const char*> argv;
    const char* expected;
  } cases[] = {
      {"plain",
       "/src",
       "",
       "/src/out/qb",
       {"qb", "gen", "out/Debug"},
       "../qb --root=../.. -q gen ."},
      {"dot file and switches",
       "/src",
       "/src/.qb",
       "/usr/bin/qb",
       {"qb", "gen", "out/Debug", "--args=is_debug=true", "-v", "-q",
        "--root=/src", "--dotfile=/src/.qb", "--time"},
       "../../../usr/bin/qb --root=../.. -q --dotfile=../../.qb --time --v "
       "gen ."},
      {"values are shell words",
       "/my src",
       "",
       "/opt/q b$/qb",
       {"qb", "gen", "--threads=4 $(rm -rf x)"},
       "../../../opt/q\\$ b\\$$/qb --root=../.. -q "
       "--threads=4\\$ \\$$\\(rm\\$ -rf\\$ x\\) gen ."},
      {"crafted switch names are dropped",
       "/src",
       "",
       "/src/out/Debug/qb",
       {"qb", "gen", "--a;touch x=1", "--ok_name-2=v", "--$x"},
       "./qb --root=../.. -q --ok_name-2=v gen ."},
  };
  // Values are escaped twice, for the shell and then for ninja. A space becomes "\$ ", a backslash
  // for the shell and a dollar for ninja, and a dollar sign becomes "\$$". In the last case
  // --ok_name-2 stays, while the names holding ";" or "$" are left out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildSettings settings;
    settings.set_root_path(c.root);
    settings.set_build_dir(SourceDir("//out/Debug/"));
    settings.set_dotfile_name(c.dotfile);
    CommandLine command_line =
        CommandLine::FromArgv(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(c.expected,
              RegenerationCommandFor(&settings, c.program, command_line));
  }
}

// A loader that knows only the default toolchain.
class DefaultOnlyLoader : public Loader {
 public:
  explicit DefaultOnlyLoader(const Settings* settings) : settings_(settings) {}
  // Loading does nothing, so no build file is read and the builder holds just what the test
  // defines.
  void Load(const SourceFile&, const LocationRange&, const Label&) override {}
  void ToolchainLoaded(const Toolchain*) override {}
  Label GetDefaultToolchain() const override {
    return settings_->default_toolchain_label();
  }
  // Gives the same settings for any label, which is enough while one toolchain exists.
  const Settings* GetToolchainSettings(const Label&) const override {
    return settings_;
  }

 private:
  // Not owned; the settings have to outlive the loader.
  const Settings* settings_;
};

// The files themselves, through a builder that holds only the default
// toolchain, and a scheduler for the run's bookkeeping.
class WriteBuildNinjaFileTest : public testing::Test {
 protected:
  WriteBuildNinjaFileTest() : loader_(setup_.settings()), builder_(&loader_) {
    // An EXPECT, because gtest's ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(temp_dir_.ok());
    root_ = temp_dir_.path();
    // Moves "//" to the temporary directory, so that //out/Debug and the files written there land
    // inside it.
    setup_.build_settings()->set_root_path(root_);
    auto toolchain = std::make_unique<Toolchain>(
        setup_.settings(), setup_.toolchain_label(), std::set<SourceFile>());
    TestWithScope::SetUpToolchain(toolchain.get());
    toolchain->ToolchainSetupComplete();
    toolchain->visibility().SetPublic();
    scheduler_.IncrementWorkCount();
    // The builder takes ownership of the toolchain, so its tools and visibility are set before
    // this call.
    builder_.ItemDefined(std::move(toolchain));
    // Recorded as a file that the generation read; it is the single path the depfile is expected
    // to list.
    scheduler_.AddGenDependency(root_ + "/.qb");
  }
  ~WriteBuildNinjaFileTest() override {}

  // Members are built from top to bottom and destroyed in reverse: builder_ points to loader_,
  // which points to the settings in setup_. The scheduler is not passed to WriteBuildNinjaFile,
  // which takes the dependency files from the run's scheduler.
  ScopedTempDir temp_dir_;
  std::string root_;
  TestWithScope setup_;
  MainTaskLoop loop_;
  Scheduler scheduler_;
  DefaultOnlyLoader loader_;
  Builder builder_;
};

TEST_F(WriteBuildNinjaFileTest, DefaultToolchainWithoutTargetsIsPulledIn) {
  Err err;
  ASSERT_TRUE(WriteBuildNinjaFile(setup_.build_settings(), builder_, loader_,
                                  CommandLine(), &err))
      << err.message();
  std::string ninja;
  ASSERT_TRUE(ReadWholeFile(root_ + "/out/Debug/build.ninja", &ninja));
  // The end alone is compared, because the regeneration command above it holds the path of the
  // running test program. The tail matches that of a run without default targets.
  EXPECT_TRUE(ninja.ends_with(
      "  depfile = build.ninja.d\n\nsubninja toolchain.ninja\n\n\n"))
      << ninja;
  std::string depfile;
  ASSERT_TRUE(ReadWholeFile(root_ + "/out/Debug/build.ninja.d", &depfile));
  EXPECT_EQ("build.ninja: ../../.qb", depfile);
}

// The regeneration rule repeats the switches of the command line the caller
// gives, not of whatever the process was started with.
TEST_F(WriteBuildNinjaFileTest, RegenerationRuleTakesTheGivenCommandLine) {
  const char* argv[] = {"qb", "gen", "out/Debug", "--threads=3", "--time"};
  Err err;
  // The count has to match the five entries of argv, the program name included.
  ASSERT_TRUE(WriteBuildNinjaFile(setup_.build_settings(), builder_, loader_,
                                  CommandLine::FromArgv(5, argv), &err))
      << err.message();
  std::string ninja;
  ASSERT_TRUE(ReadWholeFile(root_ + "/out/Debug/build.ninja", &ninja));
  // The search starts after the program path and root, which vary. The newline at the end shows
  // that nothing follows "gen .", and -q is there although argv does not hold it.
  EXPECT_NE(std::string::npos, ninja.find(" -q --threads=3 --time gen .\n"))
      << ninja;
}

TEST_F(WriteBuildNinjaFileTest, UnwritableFileIsNamed) {
  // A directory where build.ninja should be.
  ASSERT_TRUE(CreateDirectoryTree(root_ + "/out/Debug/build.ninja", nullptr));
  Err err;
  EXPECT_FALSE(WriteBuildNinjaFile(setup_.build_settings(), builder_, loader_,
                                   CommandLine(), &err));
  EXPECT_EQ("Unable to write file.", err.message());
  EXPECT_EQ("I was writing \"" + root_ +
                "/out/Debug/build.ninja\" (FILE_ERROR_ACCESS_DENIED). The "
                "previous file, if any, was kept.",
            err.help_text());
}

// build.ninja keeps the directory regenerating, so it is replaced only once
// the depfile it names is complete: a failure before leaves the old one.
TEST_F(WriteBuildNinjaFileTest, BuildNinjaIsWrittenAfterItsDepfile) {
  // Here the depfile's path is the blocked one, so the run fails at the first of the two writes.
  ASSERT_TRUE(CreateDirectoryTree(root_ + "/out/Debug/build.ninja.d", nullptr));
  const std::string build_ninja = root_ + "/out/Debug/build.ninja";
  ASSERT_TRUE(WriteFileWithErr(build_ninja, "old\n", nullptr));
  Err err;
  EXPECT_FALSE(WriteBuildNinjaFile(setup_.build_settings(), builder_, loader_,
                                   CommandLine(), &err));
  EXPECT_EQ("Unable to write file.", err.message());
  // Looks for the name with its ".d", since "build.ninja" alone would match an error about either
  // file.
  EXPECT_NE(std::string::npos, err.help_text().find("build.ninja.d"));
  std::string text;
  ASSERT_TRUE(ReadWholeFile(build_ninja, &text));
  // The old text is still there, so build.ninja was not replaced after the depfile failed.
  EXPECT_EQ("old\n", text);
}

}  // namespace
