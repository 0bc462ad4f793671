/*
 * Runs target filtering over a small generated tree and compares both the rendered lines and the
 * printed text. The tree holds one library in two toolchains, two kinds of action and two testonly
 * groups, so a single set of targets exercises selection, sorting and folding. Switches go through
 * a real command line, and the result list is flattened to one string for comparison. Filtering
 * edits the target vector in place and appends to the list, so the tests supply fresh ones for
 * each call.
 */
#include "description/target_list.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/command_line.h"
#include "base/files/file_util.h"
#include "base/values.h"
#include "description/query_test_util.h"
#include "model/target.h"

namespace {

const std::map<std::string, std::string> kTree = {
    {"BUILD.qb", R"qb(group("all") {
  testonly = true
  deps = [ "//a:lib", "//a:lib(//tc:other)", "//a:run", "//a:each",
           "//a:tests" ]
})qb"},
    {"a/BUILD.qb", R"qb(static_library("lib") {
  sources = [ "lib.cc" ]
}
action("run") {
  script = "run.py"
  outputs = [ "$target_gen_dir/run.txt" ]
}
action_foreach("each") {
  script = "run.py"
  sources = [ "x.idl" ]
  outputs = [ "$target_gen_dir/{{source_name_part}}.h" ]
}
group("tests") {
  testonly = true
})qb"},
};

CommandLine MakeCommandLine(const std::vector<std::string>& switches) {
  std::vector<const char*> argv = {"qb", "ls"};
  // Taken by reference: a copy made per iteration would be destroyed and leave its pointer in argv
  // dangling.
  for (const std::string& s : switches) argv.push_back(s.c_str());
  return CommandLine::FromArgv(static_cast<int>(argv.size()), argv.data());
}

// Ends each entry with a bar, so a list with no entries gives an empty text while a single empty
// entry would give "|".
std::string JoinList(const GenericValue& list) {
  std::string text;
  for (const GenericValue& entry : list.GetList()) text += entry.GetString() + "|";
  return text;
}

TEST(TargetListTest, FilterTargetsToList) {
  QueryTestRun run;
  ASSERT_TRUE(run.Run(kTree)) << run.output();
  // --as=buildfile is expected to give absolute paths, so the root is made absolute to match.
  const std::string root = MakeAbsolutePath(run.tree().root());

  struct Case {
    std::vector<std::string> switches;
    bool ok;
    std::string expected;  // The lines, each followed by '|'.
    std::string message;   // Printed; empty when nothing is.
  };
  // Both actions live in one build file and --as=buildfile expects a single line, so equal paths
  // fold. Where --type is repeated, the valid first value does not hide the bad later one.
  const Case cases[] = {
      {{},
       true,
       "//:all|//a:each|//a:lib|//a:lib(//tc:other)|//a:run|//a:tests|",
       ""},
      {{"--testonly=true"}, true, "//:all|//a:tests|", ""},
      {{"--testonly=false", "--type=action"}, true, "//a:each|//a:run|", ""},
      {{"--type=static_library", "--as=output"},
       true,
       "obj/a/lib.a|other/obj/a/lib.a|",
       ""},
      {{"--type=action", "--as=buildfile"}, true, root + "/a/BUILD.qb|", ""},
      // Nothing left to render: a bad --as is not looked at.
      {{"--type=copy", "--as=bogus"}, true, "", ""},
      // Bad values fail, and are checked even when nothing would be left.
      {{"--testonly=TRUE"}, false, "", "Bad value for --testonly."},
      {{"--testonly="}, false, "", "Bad value for --testonly."},
      {{"--type=copy", "--testonly=false", "--type=bundle_data"},
       false,
       "",
       "Invalid value for \"--type\"."},
      {{"--testonly=true", "--type=copy", "--type=rust_library"},
       false,
       "",
       "Invalid value for \"--type\"."},
      {{"--as=labels"},
       false,
       "",
       "I was expecting \"buildfile\", \"label\", or \"output\" but you\n"
       "said \"labels\"."},
  };
  for (const Case& c : cases) {
    std::string name = c.switches.empty() ? "(none)" : c.switches.back();
    std::vector<const Target*> targets =
        run.setup().builder().GetAllGeneratedTargets();
    const size_t count = targets.size();
    GenericValue list(GenericValueType::kList);
    run.ClearOutput();
    EXPECT_EQ(c.ok,
              FilterTargetsToList(MakeCommandLine(c.switches), &targets, &list))
        << name;
    EXPECT_EQ(c.expected, JoinList(list)) << name;
    if (c.message.empty()) {
      EXPECT_EQ("", run.output()) << name;
    } else {
      EXPECT_NE(std::string::npos, run.output().find(c.message))
          << name << ": " << run.output();
    }
    // A failed call must leave the vector as it was; a shorter one would mean filtering began
    // before the switches were checked.
    if (!c.ok) {
      EXPECT_EQ(count, targets.size()) << name;
    }
  }
}

TEST(TargetListTest, OutputKeepsOrderAndDuplicates) {
  QueryTestRun run;
  ASSERT_TRUE(run.Run(kTree)) << run.output();
  const Target* lib = run.FindTarget("//a:lib(//tc:default)");
  const Target* other = run.FindTarget("//a:lib(//tc:other)");
  ASSERT_TRUE(lib && other);

  std::vector<const Target*> targets = {other, lib, other};
  GenericValue list(GenericValueType::kList);
  EXPECT_TRUE(
      FilterTargetsToList(MakeCommandLine({"--as=output"}), &targets, &list));
  // Sorting would put obj/ before other/, and folding would drop the third line.
  EXPECT_EQ("other/obj/a/lib.a|obj/a/lib.a|other/obj/a/lib.a|",
            JoinList(list));

  // Labels fold and sort.
  targets = {other, lib, other};
  // Filtering appends, so the output paths of the first call would otherwise precede the labels.
  list = GenericValue(GenericValueType::kList);
  EXPECT_TRUE(FilterTargetsToList(MakeCommandLine({}), &targets, &list));
  EXPECT_EQ("//a:lib|//a:lib(//tc:other)|", JoinList(list));
}

// The value `no` is a bad one, yet with no targets to start from the call succeeds and prints
// nothing. This differs from the table's cases where targets exist and --type=copy would leave
// none: there a bad later --type still fails.
TEST(TargetListTest, EmptyListLooksAtNoSwitch) {
  QueryTestRun run;
  std::vector<const Target*> targets;
  GenericValue list(GenericValueType::kList);
  EXPECT_TRUE(FilterTargetsToList(MakeCommandLine({"--testonly=no"}),
                                  &targets, &list));
  EXPECT_TRUE(list.GetList().empty());
  EXPECT_EQ("", run.output());
}

}  // namespace
