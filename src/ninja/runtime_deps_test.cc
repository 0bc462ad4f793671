/*
 * Runs the writer against real files in a temporary source tree and reads the results back. The
 * fixture files resolved targets in a builder, builds a command line with or without the list-file
 * switch, and calls the writer with both. The tests cover the two sources of targets, files left
 * alone when unchanged, the naming of outputs, and the errors of bad list files and unwritable
 * paths. Targets must be added before the write, since the writer looks them up in the builder or
 * the scheduler.
 */
#include "ninja/runtime_deps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/command_line.h"
#include "base/files/file_util.h"
#include "lang/err.h"
#include "model/c_tool.h"
#include "model/config.h"
#include "model/test_with_scope.h"
#include "run/builder.h"
#include "run/builder_record.h"
#include "run/loader.h"
#include "run/run_test_util.h"
#include "run/scheduler.h"
#include "util/main_task_loop.h"

namespace {

// Stands in for the run's loader: only the default toolchain is asked for.
class FakeLoader : public Loader {
 public:
  explicit FakeLoader(const Label& default_toolchain)
      : default_toolchain_(default_toolchain) {}

  void Load(const SourceFile&, const LocationRange&, const Label&) override {}
  void ToolchainLoaded(const Toolchain*) override {}
  // List-file labels that name no toolchain get this one, so it has to match the toolchain in the
  // labels of the targets the tests add.
  Label GetDefaultToolchain() const override { return default_toolchain_; }
  const Settings* GetToolchainSettings(const Label&) const override {
    return nullptr;
  }

 private:
  Label default_toolchain_;
};

// Writes runtime-deps files into a temporary source tree whose build
// directory is //out/Debug/, with a run's scheduler installed.
class RuntimeDepsWriterTest : public testing::Test {
 protected:
  RuntimeDepsWriterTest()
      : loader_(setup_.toolchain_label()), builder_(&loader_) {
    // Maps //out/Debug/ into the temporary tree, which is also where Read looks.
    setup_.build_settings()->set_root_path(tree_.root());
  }

  // A resolved target filed in the builder.
  Target* Add(std::string_view dir, std::string_view name, OutputType type,
              std::string_view write_runtime_deps = std::string_view(),
              const Toolchain* toolchain = nullptr) {
    // The label comes from the fixture's setup even when another toolchain is passed; that
    // argument only changes which tools compute the outputs.
    std::unique_ptr<Target> target = setup_.MakeTarget(dir, name, type);
    if (!write_runtime_deps.empty()) {
      target->set_write_runtime_deps_output(
          OutputFile(std::string(write_runtime_deps)));
    }
    Err err;
    EXPECT_TRUE(
        target->SetToolchain(toolchain ? toolchain : setup_.toolchain(), &err));
    EXPECT_TRUE(target->OnResolved(&err)) << err.message();
    // Taken before the move below empties the unique_ptr. The record owns the target from then on,
    // so the pointer is good for as long as the builder keeps the record.
    Target* result = target.get();
    // The call to File is evaluated before the argument of set_item is consumed, so the label is
    // still read from a live target.
    File(target->label(), ItemType::Target)->set_item(std::move(target));
    return result;
  }

  // On its own this leaves a record without an item, like a label that was referred to but never
  // defined.
  BuilderRecord* File(const Label& label, ItemType kind) {
    Err err;
    BuilderRecord* record =
        builder_.GetOrCreateRecord(label, nullptr, kind, &err);
    EXPECT_TRUE(record) << err.message();
    return record;
  }

  // With give_switch false, list_file is ignored and the switch is absent, which differs from a
  // switch with an empty value.
  bool Write(std::string_view list_file, Err* err, bool give_switch = true) {
    CommandLine command_line("qb");
    if (give_switch)
      command_line.AddSwitch("runtime-deps-list-file", list_file);
    return RuntimeDepsWriter::WriteRuntimeDepsFiles(
        setup_.build_settings(), builder_, loader_, command_line, err);
  }

  // The contents of a file of the build directory; "<none>" when absent.
  std::string Read(std::string_view path) const {
    std::string contents;
    if (!ReadWholeFile(tree_.SystemPath("out/Debug/" + std::string(path)),
                       &contents)) {
      // A marker of its own keeps a missing file apart from an empty one, which reads as "".
      return "<none>";
    }
    return contents;
  }

  // Members are built in this order and destroyed in reverse. The loader needs the label from
  // setup_, and the builder points at the loader, so it must come after it and go before it. The
  // scheduler comes before the targets are made and outlives them.
  MainTaskLoop loop_;
  Scheduler scheduler_;
  TempSourceTree tree_;
  TestWithScope setup_;
  FakeLoader loader_;
  Builder builder_;
};

TEST_F(RuntimeDepsWriterTest, WritesTheFilesTargetsAskFor) {
  Target* main = Add("//foo/", "main", OutputType::Executable);
  // Gives main something to list, so the absence of its file below is not due to an empty list.
  main->data().push_back("//foo/data.txt");
  Add("//foo/", "other", OutputType::Executable);
  Add("//foo/", "group", OutputType::Group, "gen/group.deps");

  // An empty switch value counts as no switch.
  for (bool give_switch : {false, true}) {
    Err err;
    ASSERT_TRUE(Write("", &err, give_switch)) << err.message();
  }
  // Only the group asked for one; an empty list gives an empty file.
  EXPECT_EQ("", Read("gen/group.deps"));
  // These are the names the list-file route would use, so they show that neither target was picked
  // up without asking.
  EXPECT_EQ("<none>", Read("main.runtime_deps"));
  EXPECT_EQ("<none>", Read("other.runtime_deps"));
}

TEST_F(RuntimeDepsWriterTest, UnchangedFilesAreLeftAlone) {
  Target* main = Add("//foo/", "main", OutputType::Executable, "main.deps");
  main->data().push_back("//foo/data.txt");
  Err err;
  ASSERT_TRUE(Write("", &err, false)) << err.message();
  // Paths are relative to the build directory. It lies two levels below the root, hence "../../"
  // before foo/data.txt.
  EXPECT_EQ("./main\n../../foo/data.txt\n", Read("main.deps"));

  std::string path = tree_.SystemPath("out/Debug/main.deps");
  // A time far in the past makes a rewrite visible at once: it would move the time to the present,
  // with no need to wait for the clock to tick.
  struct utimbuf old_times = {1000000000, 1000000000};
  ASSERT_EQ(0, utime(path.c_str(), &old_times));
  ASSERT_TRUE(Write("", &err, false)) << err.message();
  struct stat info;
  ASSERT_EQ(0, stat(path.c_str(), &info));
  EXPECT_EQ(1000000000, info.st_mtime);

  // A change is written.
  main->data().push_back("//foo/more.txt");
  // The same target and scheduler serve again; the dependencies are worked out afresh on each
  // write, so the added data shows up.
  ASSERT_TRUE(Write("", &err, false)) << err.message();
  EXPECT_EQ("./main\n../../foo/data.txt\n../../foo/more.txt\n",
            Read("main.deps"));
}

TEST_F(RuntimeDepsWriterTest, ListFileNamesTheTargets) {
  // A linker that writes the library and a table of contents after it.
  Toolchain toolchain(setup_.settings(), setup_.toolchain_label(), {});
  TestWithScope::SetUpToolchain(&toolchain);
  auto solink = std::make_unique<CTool>(Tool::kToolSolink);
  TestWithScope::SetCommandForTool("ld -shared {{output}}", solink.get());
  solink->set_output_prefix("lib");
  solink->set_default_output_extension(".so");
  // The order matters: the runtime-deps file is named after the first output, libshared.so, and
  // not after the .TOC file.
  solink->set_outputs(
      ParseTestList({"{{root_out_dir}}/{{target_output_name}}.so",
                     "{{root_out_dir}}/{{target_output_name}}.so.TOC"}));
  // The pointer is null after this move, so the tool has to be fully set up before it.
  toolchain.SetTool(std::move(solink));
  toolchain.ToolchainSetupComplete();

  // Has an output of its own set so that the last check can show it being ignored.
  Add("//foo/", "main", OutputType::Executable, "main.deps");
  Add("//lib/", "shared", OutputType::SharedLibrary, std::string_view(),
      &toolchain);
  Add("//foo/", "group", OutputType::Group);
  // The list holds blanks around a label, an empty line, a line of blanks only, a label with its
  // toolchain spelled out, and a last line without a newline.
  ASSERT_TRUE(tree_.WriteFile(
      "list.txt",
      "  //foo:main  \n\n//lib:shared\n \t\n//foo:group(//toolchain:default)"));

  Err err;
  ASSERT_TRUE(Write(tree_.SystemPath("list.txt"), &err)) << err.message();
  EXPECT_EQ("./main\n", Read("main.runtime_deps"));
  EXPECT_EQ("./libshared.so\n", Read("libshared.so.runtime_deps"));
  // The group is named after its stamp file, the dependency output, and has nothing to list.
  EXPECT_EQ("", Read("obj/foo/group.stamp.runtime_deps"));
  // With the switch, write_runtime_deps plays no part.
  EXPECT_EQ("<none>", Read("main.deps"));
}

TEST_F(RuntimeDepsWriterTest, ListFileErrorsWriteNothing) {
  Add("//foo/", "main", OutputType::Executable);
  // An item that exists but is no target. The record for "unknown" below has no item, and
  // "nothing" in the cases gets no record, so each way to miss a target is tried.
  BuilderRecord* config_record =
      File(setup_.MakeLabel("//foo/", "cfg"), ItemType::Config);
  config_record->set_item(std::make_unique<Config>(
      setup_.settings(), setup_.MakeLabel("//foo/", "cfg"),
      std::set<SourceFile>()));
  File(setup_.MakeLabel("//foo/", "unknown"), ItemType::Target);

  std::string list = tree_.SystemPath("list.txt");
  struct Case {
    const char* contents;  // Null: no list file.
    const char* message;
    std::string help;
  };
  // The case without a file must come first, because the later ones leave list.txt in the tree.
  // The others start with a good line, so that a partial result would show.
  const Case kCases[] = {
      {nullptr, "File for --runtime-deps-list-file doesn't exist.",
       "The file given was \"" + list + "\""},
      {"//foo:main\n//foo:cfg\n",
       "The label \"//foo:cfg(//toolchain:default)\" isn't a target.",
       "When reading the line:\n  //foo:cfg\nfrom the "
       "--runtime-deps-list-file=" +
           list},
      {"//foo:main\n //foo:unknown\n",
       "The label \"//foo:unknown(//toolchain:default)\" isn't a target.",
       "When reading the line:\n  //foo:unknown\nfrom the "
       "--runtime-deps-list-file=" +
           list},
      {"//foo:main\n//foo:nothing\n",
       "The label \"//foo:nothing(//toolchain:default)\" isn't a target.",
       "When reading the line:\n  //foo:nothing\nfrom the "
       "--runtime-deps-list-file=" +
           list},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    if (c.contents) {
      ASSERT_TRUE(tree_.WriteFile("list.txt", c.contents));
    }
    // Fresh for each case, so an error from the case before cannot satisfy the checks.
    Err err;
    EXPECT_FALSE(Write(list, &err));
    EXPECT_EQ(c.message, err.message());
    EXPECT_EQ(c.help, err.help_text());
    // The good line before the bad one got no file either.
    EXPECT_EQ("<none>", Read("main.runtime_deps"));
  }

  // A line that is no label reports the label's own error.
  ASSERT_TRUE(tree_.WriteFile("list.txt", "//foo:main\n//foo:a(b\n"));
  // The toolchain part is never closed. Only the presence of an error is checked, as its wording
  // belongs to the label parser.
  Err err;
  EXPECT_FALSE(Write(list, &err));
  EXPECT_TRUE(err.has_error());
  EXPECT_EQ("<none>", Read("main.runtime_deps"));
}

TEST_F(RuntimeDepsWriterTest, UnwritableFileFails) {
  // The file needs the directory out/Debug/sub, whose name is about to be taken.
  Add("//foo/", "main", OutputType::Executable, "sub/main.deps");
  // A file where the directory must go.
  ASSERT_TRUE(tree_.WriteFile("out/Debug/sub", "x"));
  Err err;
  EXPECT_FALSE(Write("", &err, false));
  // The text comes from the file-writing code and reaches the caller unchanged.
  EXPECT_EQ("Unable to create directory.", err.message());
}

}  // namespace
