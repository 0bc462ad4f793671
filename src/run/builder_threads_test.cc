/*
 * Runs whole builds over small source trees on disk and checks which items resolve, in what order,
 * which are generated and what is printed when a definition is wrong. Each test writes its build
 * files, makes a TestRun on the tree's root and passes it to RunCapturing. It then inspects the
 * recorded labels, the captured output or the builder's records. Files must be written before the
 * run, since running is what loads them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/console_output.h"
#include "lang/parse_tree.h"
#include "model/config.h"
#include "model/pool.h"
#include "model/target.h"
#include "model/tool.h"
#include "model/toolchain.h"
#include "run/builder.h"
#include "run/run_test_util.h"

namespace {

class BuilderThreadsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree_.ok());
    ASSERT_TRUE(WriteTestToolchainFiles(tree_));
  }

  // A failed ASSERT here returns from this helper only; the calling test goes on, with the failure
  // recorded.
  void Write(std::string_view path, std::string_view text) {
    ASSERT_TRUE(tree_.WriteFile(path, text)) << path;
  }

  // Runs `run` from //BUILD.qb, recording the labels the resolved callback
  // sees (toolchains have no toolchain of their own to show); `output`
  // receives what the run printed.
  bool RunCapturing(TestRun* run, std::string* output) {
    // Some tests run several builds on one fixture, so labels from the previous run must go first.
    resolved_.clear();
    // The callback takes no lock, so it relies on being called by one thread at a time. It stays
    // set after this method returns, so the fixture must outlive the run's use of it.
    run->builder().set_resolved_callback([this](const BuilderRecord* record) {
      resolved_.push_back(record->label().GetUserVisibleName(
          record->kind() != ItemType::Toolchain));
    });
    output->clear();
    SetConsoleOutputForTesting(ConsoleMode(), output);
    bool ok = run->Run();
    // The tests declare `output` after `run`, so the string dies first; resetting here keeps later
    // console output from reaching a dead string.
    SetConsoleOutputForTesting(ConsoleMode(), nullptr);
    return ok;
  }

  // Exactly one report counts: an item reported twice gives false, just like one never reported.
  bool WasReported(const std::string& label) const {
    return std::count(resolved_.begin(), resolved_.end(), label) == 1;
  }
  // Gives the size of resolved_ for a label that was not reported, so check WasReported before
  // comparing positions.
  int ReportedAt(const std::string& label) const {
    return static_cast<int>(
        std::find(resolved_.begin(), resolved_.end(), label) -
        resolved_.begin());
  }

  // For items that live in a toolchain, which is always one from //tc/. A toolchain's own label
  // has no such part and is built without this helper.
  static Label MakeLabel(const char* dir, const char* name,
                         const char* toolchain = "default") {
    return Label(SourceDir(dir), name, SourceDir("//tc/"), toolchain);
  }

  TempSourceTree tree_;
  TestFunctionDispatcher functions_;
  std::vector<std::string> resolved_;
};

TEST_F(BuilderThreadsTest, DependencyDefinedLaterResolvesFirst) {
  Write("//BUILD.qb", "group(\"root\") { deps = [ \"//a:x\" ] }\n");
  Write("//a/BUILD.qb", "print(\"a\")\ngroup(\"x\") {}\n");

  TestRun run(tree_.root());
  std::string output;
  ASSERT_TRUE(RunCapturing(&run, &output)) << output;

  // Comparing the whole vector also shows that //a/BUILD.qb was executed just once.
  EXPECT_EQ(std::vector<std::string>{"a"}, functions_.printed());
  ASSERT_TRUE(WasReported("//a:x(//tc:default)"));
  ASSERT_TRUE(WasReported("//:root(//tc:default)"));
  EXPECT_LT(ReportedAt("//a:x(//tc:default)"),
            ReportedAt("//:root(//tc:default)"));
  // The default toolchain is wanted; the other one, never used, is not.
  EXPECT_TRUE(WasReported("//tc:default"));
  EXPECT_FALSE(WasReported("//tc:other"));
  // The three are //a:x, //:root and //tc:default.
  EXPECT_EQ(3u, resolved_.size());
}

TEST_F(BuilderThreadsTest, OnlyWantedItemsAreGenerated) {
  Write("//BUILD.qb",
        "group(\"root\") { deps = [ \"//a:x(//tc:other)\" ] }\n"
        "group(\"lonely\") {}\n");
  // In the //tc:other toolchain, x is wanted because root depends on it, while z is merely defined
  // beside it.
  Write("//a/BUILD.qb", "group(\"x\") {}\ngroup(\"z\") {}\n");

  TestRun run(tree_.root());
  std::string output;
  ASSERT_TRUE(RunCapturing(&run, &output)) << output;

  // Nothing references it, but its toolchain is the default one.
  EXPECT_TRUE(WasReported("//:lonely(//tc:default)"));
  EXPECT_TRUE(WasReported("//a:x(//tc:other)"));
  EXPECT_TRUE(WasReported("//tc:other"));
  EXPECT_FALSE(WasReported("//a:z(//tc:other)"));

  // An unwanted item still gets a record and resolves; it is only kept from the callback and from
  // the generated items.
  const BuilderRecord* z =
      run.builder().GetRecord(MakeLabel("//a/", "z", "other"));
  ASSERT_NE(nullptr, z);
  EXPECT_TRUE(z->resolved());
  EXPECT_FALSE(z->should_generate());
  std::vector<const Item*> items = run.builder().GetAllGeneratedItems();
  EXPECT_EQ(resolved_.size(), items.size());
  // The order is by label, not by when each item happened to resolve.
  EXPECT_TRUE(std::is_sorted(
      items.begin(), items.end(),
      [](const Item* a, const Item* b) { return a->label() < b->label(); }));
}

TEST_F(BuilderThreadsTest, DefinitionErrors) {
  struct Case {
    const char* name;
    const char* root;
    std::vector<const char*> expected;
  };
  // The last two cases reach the same mismatch from opposite sides: //:c is defined as a config
  // and then named in deps, while //:t is named in configs before its group is defined. The
  // expected texts include the message's own line breaks, so rewrapping a message breaks the
  // match.
  const Case kCases[] = {
      {"duplicate",
       "group(\"a\") {}\ngroup(\"a\") {}\n",
       {"Duplicate definition.", "The item\n  //:a\nwas already defined.",
        "Previous definition:"}},
      {"config in deps",
       "config(\"c\") {}\ngroup(\"a\") { deps = [ \":c\" ] }\n",
       {"Item type does not match.",
        "The type of //:c\nhere is a target but was previously seen as a "
        "config.",
        "put in the\nin the deps section of a target (or vice-versa)."}},
      {"target named as config first",
       "group(\"a\") { configs = [ \":t\" ] }\ngroup(\"t\") {}\n",
       {"Item type does not match.",
        "here is a target but was previously seen as a config."}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Write("//BUILD.qb", c.root);
    // A new run for each case, so no records from the previous BUILD.qb carry over.
    TestRun run(tree_.root());
    std::string output;
    EXPECT_FALSE(RunCapturing(&run, &output));
    for (const char* text : c.expected)
      EXPECT_NE(std::string::npos, output.find(text)) << text << "\n" << output;
  }
}

TEST_F(BuilderThreadsTest, DuplicateKeepsFirstDefinition) {
  // Only the second definition sets testonly, so the flag tells which of the two the record kept.
  Write("//BUILD.qb", "group(\"a\") {}\ngroup(\"a\") { testonly = true }\n");
  TestRun run(tree_.root());
  std::string output;
  EXPECT_FALSE(RunCapturing(&run, &output));
  const BuilderRecord* a = run.builder().GetRecord(MakeLabel("//", "a"));
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, a->item());
  EXPECT_FALSE(a->item()->AsTarget()->testonly());
}

// Missing items and cycles are left for the end of the run to report; the
// builder only keeps the records that show them.
TEST_F(BuilderThreadsTest, UnresolvedItemsAreKept) {
  Write("//BUILD.qb",
        "group(\"self\") { deps = [ \":self\" ] }\n"
        "group(\"b\") {}\n"
        "group(\"a\") { deps = [ \"//x:missing\", \":b\" ] }\n");
  // The file must exist, though empty: a file that can't be loaded would fail the run, whereas
  // here only the item is missing.
  Write("//x/BUILD.qb", "");

  TestRun run(tree_.root());
  std::string output;
  ASSERT_TRUE(RunCapturing(&run, &output)) << output;

  const Builder& builder = run.builder();
  const BuilderRecord* a = builder.GetRecord(MakeLabel("//", "a"));
  const BuilderRecord* self = builder.GetRecord(MakeLabel("//", "self"));
  const BuilderRecord* missing =
      builder.GetRecord(MakeLabel("//x/", "missing"));
  ASSERT_TRUE(a && self && missing);
  EXPECT_FALSE(a->resolved());
  EXPECT_TRUE(a->should_generate());
  // The reference from a is enough to create this record and mark it wanted; its item stays null
  // because nothing defines it.
  EXPECT_EQ(nullptr, missing->item());
  EXPECT_TRUE(missing->should_generate());
  EXPECT_FALSE(self->resolved());

  std::vector<const BuilderRecord*> path;
  // Being stuck on a missing item is not a cycle, so the path stays empty.
  EXPECT_FALSE(builder.CheckForCycle(a, &path));
  EXPECT_TRUE(path.empty());
  ASSERT_TRUE(builder.CheckForCycle(self, &path));
  // The path names its starting record again at the end, so a cycle of one item has two entries.
  EXPECT_EQ((std::vector<const BuilderRecord*>{self, self}), path);

  std::vector<std::string> generated;
  for (const Target* target : builder.GetAllGeneratedTargets())
    generated.push_back(target->label().GetUserVisibleName(false));
  // Unresolved targets are listed too, as long as they are defined: a and self appear, //x:missing
  // does not.
  EXPECT_EQ((std::vector<std::string>{"//:a", "//:b", "//:self"}), generated);
}

TEST_F(BuilderThreadsTest, ToolPools) {
  Write("//BUILD.qb", "pool(\"p\") { depth = 1 }\ngroup(\"a\") {}\n");
  for (bool defined : {true, false}) {
    SCOPED_TRACE(defined ? "defined" : "missing");
    // Replaces the toolchain file from SetUp. The stamp tool's pool is //:p, which BUILD.qb
    // defines, or //:nope, which nothing defines.
    Write("//tc/BUILD.qb", std::string("toolchain(\"default\") {\n"
                                       "  tool(\"stamp\") {\n"
                                       "    command = \"touch {{output}}\"\n"
                                       "    pool = \"//:") +
                               (defined ? "p" : "nope") + "\"\n  }\n}\n");
    TestRun run(tree_.root());
    std::string output;
    // The run succeeds in both cases; an undefined pool shows only as a toolchain that stays
    // unresolved.
    ASSERT_TRUE(RunCapturing(&run, &output)) << output;

    Label toolchain_label(SourceDir("//tc/"), "default");
    const BuilderRecord* record = run.builder().GetRecord(toolchain_label);
    ASSERT_NE(nullptr, record);
    const Toolchain* toolchain = run.builder().GetToolchain(toolchain_label);
    ASSERT_NE(nullptr, toolchain);
    const Tool* stamp = toolchain->GetTool(Tool::kToolStamp);
    ASSERT_NE(nullptr, stamp);
    EXPECT_EQ(defined, record->resolved());
    // The group waits for its toolchain, so it is not reported when the pool is missing.
    EXPECT_EQ(defined, WasReported("//:a(//tc:default)"));
    if (defined) {
      const BuilderRecord* pool = run.builder().GetRecord(MakeLabel("//", "p"));
      ASSERT_NE(nullptr, pool);
      // Resolving the toolchain fills in the tool's pool pointer with the very item held by the
      // pool's record.
      EXPECT_EQ(pool->item(), stamp->pool().ptr);
      EXPECT_EQ(nullptr, stamp->pool().origin);
    }
  }
}

TEST_F(BuilderThreadsTest, SubConfigsLoadedWhetherOrNotWanted) {
  Write("//BUILD.qb", "config(\"c\") { configs = [ \"//sub:s\" ] }\n");
  Write("//sub/BUILD.qb", "print(\"sub\")\nconfig(\"s\") {}\n");

  TestRun run(tree_.root());
  std::string output;
  ASSERT_TRUE(RunCapturing(&run, &output)) << output;
  // The print shows that //sub/BUILD.qb was executed, although c, the only item that refers to it,
  // is not wanted.
  EXPECT_EQ(std::vector<std::string>{"sub"}, functions_.printed());
  const BuilderRecord* c = run.builder().GetRecord(MakeLabel("//", "c"));
  ASSERT_NE(nullptr, c);
  EXPECT_TRUE(c->resolved());
  EXPECT_FALSE(c->should_generate());
  const BuilderRecord* s = run.builder().GetRecord(MakeLabel("//sub/", "s"));
  ASSERT_NE(nullptr, s);
  // Resolving c points its sub-config entry at the item that //sub/BUILD.qb defined.
  EXPECT_EQ(s->item(), c->item()->AsConfig()->configs()[0].ptr);
}

}  // namespace
