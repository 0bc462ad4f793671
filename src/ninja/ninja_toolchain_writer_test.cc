/*
 * Checks the rules a toolchain writer emits and the file it puts them in. Single rules and pattern
 * lines are written into string streams from tools built for each test. Whole toolchain.ninja
 * files go through a temporary source tree and are read back for comparison. The expected texts
 * are complete, so an extra line fails a test just as a missing one does.
 */
#include "ninja/ninja_toolchain_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/files/file_util.h"
#include "lang/err.h"
#include "lang/source_dir.h"
#include "model/c_tool.h"
#include "model/general_tool.h"
#include "model/label.h"
#include "model/pool.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/test_with_scope.h"
#include "model/toolchain.h"
#include "run/run_test_util.h"

namespace {

// How a tool of one case is set up; empty texts leave the field unset.
struct RuleCase {
  // Printed when the case fails; it has no influence on the tool.
  const char* name;
  // Selects the kind of tool and with it the rule name: a CTool "cxx" when true, a GeneralTool
  // "stamp" when false.
  bool c_tool;
  const char* command;
  const char* launcher;
  const char* description;
  const char* rspfile;
  const char* rspfile_content;
  const char* depfile;
  // Read for C tools only, since the deps format is a property of CTool.
  bool msvc;
  bool restat;
  const char* expected;
};

// Builds the tool of one case. Patterns with an empty text are never set, so the tool keeps its
// own defaults for them.
std::unique_ptr<Tool> MakeTool(const RuleCase& c) {
  std::unique_ptr<Tool> tool;
  if (c.c_tool) {
    auto c_tool = std::make_unique<CTool>(Tool::kToolCxx);
    // Has to be set while the pointer still has the type CTool; after the move below, `tool` is
    // known as a plain Tool.
    if (c.msvc) c_tool->set_depsformat(CTool::DepsFormat::kMsvc);
    tool = std::move(c_tool);
  } else {
    tool = std::make_unique<GeneralTool>(Tool::kToolStamp);
  }
  if (*c.command) tool->set_command(ParseTestPattern(c.command));
  // Set even when empty: WriteRule() tests the launcher for emptiness and then writes neither the
  // launcher nor the blank after it.
  tool->set_command_launcher(c.launcher);
  if (*c.description) tool->set_description(ParseTestPattern(c.description));
  if (*c.rspfile) tool->set_rspfile(ParseTestPattern(c.rspfile));
  if (*c.rspfile_content)
    tool->set_rspfile_content(ParseTestPattern(c.rspfile_content));
  if (*c.depfile) tool->set_depfile(ParseTestPattern(c.depfile));
  tool->set_restat(c.restat);
  return tool;
}

TEST(NinjaToolchainWriterTest, WriteRule) {
  // {{output}} becomes ${out} and {{source}} becomes ${in}, while a '$' already in the pattern is
  // doubled, so $HOME reaches the shell and is not taken for a Ninja variable. The msvc case sets
  // a depfile on purpose, to show that the format wins over it. The last case has a description
  // but no command, and must write nothing at all.
  const RuleCase kCases[] = {
      {"gcc compiler: five lines, placeholders as Ninja variables", true,
       "g++ -MMD -MF {{output}}.d -c {{source}} -o {{output}}", "",
       "CXX {{output}}", "", "", "{{output}}.d", false, false,
       "rule cxx\n"
       "  command = g++ -MMD -MF ${out}.d -c ${in} -o ${out}\n"
       "  description = CXX ${out}\n"
       "  depfile = ${out}.d\n"
       "  deps = gcc\n"},
      {"gcc format without a depfile has no deps line", true,
       "g++ -c {{source}}", "", "", "", "", "", false, false,
       "rule cxx\n"
       "  command = g++ -c ${in}\n"},
      {"msvc format: deps line, never a depfile", true, "cl /c {{source}}", "",
       "", "", "", "{{output}}.d", true, false,
       "rule cxx\n"
       "  command = cl /c ${in}\n"
       "  deps = msvc\n"},
      {"a tool that is no C tool keeps its depfile", false, "touch {{output}}",
       "", "", "", "", "{{output}}.d", false, false,
       "rule stamp\n"
       "  command = touch ${out}\n"
       "  depfile = ${out}.d\n"
       "  deps = gcc\n"},
      {"launcher, response file, restat and a doubled dollar", false,
       "echo $HOME @{{output}}.rsp", "ccache", "", "{{output}}.rsp",
       "{{source}}", "", false, true,
       "rule stamp\n"
       "  command = ccache echo $$HOME @${out}.rsp\n"
       "  rspfile = ${out}.rsp\n"
       "  rspfile_content = ${in}\n"
       "  restat = 1\n"},
      {"no command: no rule at all", false, "", "", "STAMP", "", "", "", false,
       false, ""},
  };
  // Matters for naming pools alone, and none of these tools has one.
  const Label default_toolchain(SourceDir("//tc/"), "default");
  for (const RuleCase& c : kCases) {
    std::unique_ptr<Tool> tool = MakeTool(c);
    std::ostringstream out;
    NinjaToolchainWriter::WriteRule(tool.get(), "", default_toolchain, out);
    EXPECT_EQ(c.expected, out.str()) << c.name;
  }
}

TEST(NinjaToolchainWriterTest, RulePrefixAndPool) {
  TestWithScope setup;
  Pool pool(setup.settings(), setup.MakeLabel("//build/", "link_pool"), {});
  // The depth does not appear in the rule, which refers to the pool by name.
  pool.set_depth(2);
  auto tool = std::make_unique<CTool>(Tool::kToolLink);
  tool->set_command(ParseTestPattern("ld -o {{output}}"));
  LabelPoolPair pool_pair(pool.label());
  // WriteRule() looks at this pointer, not at the label, to decide whether there is a pool line;
  // with a null pointer the line would be missing.
  pool_pair.ptr = &pool;
  tool->set_pool(pool_pair);

  std::ostringstream out;
  // The pool's label is //build:link_pool in the default toolchain, so its name is the directory
  // and the name joined by an underscore. The "host_" prefix applies to the rule name and leaves
  // the pool name alone.
  NinjaToolchainWriter::WriteRule(tool.get(), "host_", setup.toolchain_label(),
                                  out);
  EXPECT_EQ(
      "rule host_link\n"
      "  command = ld -o ${out}\n"
      "  pool = build_link_pool\n",
      out.str());
}

TEST(NinjaToolchainWriterTest, WriteRulePatternSkipsEmptyPattern) {
  std::ostringstream out;
  EscapeOptions options;
  // In this mode a '$' is doubled and blanks stay as they are, which is why "cost $5" becomes
  // "cost $$5" below.
  options.mode = EscapingMode::NinjaRawCommand;
  NinjaToolchainWriter::WriteRulePattern("description", SubstitutionPattern(),
                                         options, out);
  // Not even the variable's name may be written. As the stream is still empty here, the second
  // comparison sees the text of the second call alone.
  EXPECT_EQ("", out.str());
  NinjaToolchainWriter::WriteRulePattern(
      "description", ParseTestPattern("cost $5"), options, out);
  EXPECT_EQ("  description = cost $$5\n", out.str());
}

// A toolchain with a stamp, a copy and an action tool, written into a real
// build directory.
class NinjaToolchainWriterFileTest : public testing::Test {
 protected:
  // The checks are made here and not in a constructor, because ASSERT macros cannot be used in
  // one.
  void SetUp() override {
    ASSERT_TRUE(tree_.ok());
    build_settings_.set_root_path(tree_.root());
    build_settings_.set_build_dir(SourceDir("//out/"));
  }

  std::unique_ptr<Toolchain> MakeToolchain(const Settings* settings,
                                           const Label& label) {
    auto toolchain =
        std::make_unique<Toolchain>(settings, label, std::set<SourceFile>());
    // The action tool gets a command like the others. Its rule is therefore missing from the
    // expected files because of the tool's name, not because WriteRule() skips tools without a
    // command.
    struct {
      const char* name;
      const char* command;
    } const kTools[] = {{Tool::kToolStamp, "touch {{output}}"},
                        {Tool::kToolCopy, "cp {{source}} {{output}}"},
                        {Tool::kToolAction, "{{output}}"}};
    for (const auto& t : kTools) {
      auto tool = std::make_unique<GeneralTool>(t.name);
      tool->set_command(ParseTestPattern(t.command));
      toolchain->SetTool(std::move(tool));
    }
    // Comes after the last SetTool(), once the set of tools is final.
    toolchain->ToolchainSetupComplete();
    return toolchain;
  }

  // `path` is relative to the source root. A failed read is recorded with the path, and the
  // caller's comparison still runs on whatever was read.
  std::string ReadOut(const std::string& path) {
    std::string contents;
    EXPECT_TRUE(ReadWholeFile(tree_.SystemPath(path), &contents)) << path;
    return contents;
  }

  TempSourceTree tree_;
  BuildSettings build_settings_;
};

TEST_F(NinjaToolchainWriterFileTest, DefaultToolchainRewrittenEachRun) {
  const Label label(SourceDir("//tc/"), "default");
  // An empty subdirectory puts the file directly into out/ and leaves the rule names without a
  // prefix.
  Settings settings(&build_settings_, "");
  settings.set_toolchain_label(label);
  settings.set_default_toolchain_label(label);
  std::unique_ptr<Toolchain> toolchain = MakeToolchain(&settings, label);
  Err err;

  // The targets' text goes in as given, after the rules and an empty line.
  std::vector<NinjaToolchainWriter::TargetRulePair> rules = {
      {nullptr, "build a.stamp: stamp\n"}, {nullptr, "subninja obj/b.ninja\n"}};
  ASSERT_TRUE(
      NinjaToolchainWriter::WriteFile(&settings, toolchain.get(), rules, &err));
  const char kRules[] =
      "rule stamp\n"
      "  command = touch ${out}\n"
      "rule copy\n"
      "  command = cp ${in} ${out}\n"
      "\n";
  EXPECT_EQ(std::string(kRules) +
                "build a.stamp: stamp\n"
                "subninja obj/b.ninja\n",
            ReadOut("out/toolchain.ninja"));

  // A second run without targets truncates the file to the rules.
  ASSERT_TRUE(NinjaToolchainWriter::WriteFile(&settings, toolchain.get(), {}, &err));
  // The two target lines of the first run must be gone: the file is replaced, not appended to.
  EXPECT_EQ(kRules, ReadOut("out/toolchain.ninja"));
}

TEST_F(NinjaToolchainWriterFileTest, OtherToolchainInItsSubdirectory) {
  const Label default_label(SourceDir("//tc/"), "default");
  const Label host_label(SourceDir("//tc/"), "host");
  // "host/" decides both the directory of the file, out/host/, and the "host_" in front of the
  // rule names. The default toolchain's label differs from this one's, as it does in a build with
  // a second toolchain.
  Settings settings(&build_settings_, "host/");
  settings.set_toolchain_label(host_label);
  settings.set_default_toolchain_label(default_label);
  std::unique_ptr<Toolchain> toolchain = MakeToolchain(&settings, host_label);
  Err err;

  ASSERT_TRUE(NinjaToolchainWriter::WriteFile(&settings, toolchain.get(), {}, &err));
  EXPECT_EQ(
      "rule host_stamp\n"
      "  command = touch ${out}\n"
      "rule host_copy\n"
      "  command = cp ${in} ${out}\n"
      "\n",
      ReadOut("out/host/toolchain.ninja"));
}

TEST_F(NinjaToolchainWriterFileTest, UnwritableFileFails) {
  // A plain file where the build directory should be.
  ASSERT_TRUE(tree_.WriteFile("out", "not a directory"));
  const Label label(SourceDir("//tc/"), "default");
  Settings settings(&build_settings_, "");
  settings.set_toolchain_label(label);
  settings.set_default_toolchain_label(label);
  std::unique_ptr<Toolchain> toolchain = MakeToolchain(&settings, label);
  Err err;
  EXPECT_FALSE(
      NinjaToolchainWriter::WriteFile(&settings, toolchain.get(), {}, &err));
  // The report names the directory in the way and the file it was for.
  EXPECT_EQ("Unable to create directory.", err.message());
  EXPECT_NE(std::string::npos, err.help_text().find("out/toolchain.ninja"))
      << err.help_text();
  EXPECT_NE(std::string::npos, err.help_text().find("FILE_ERROR_EXISTS"))
      << err.help_text();
}

}  // namespace
