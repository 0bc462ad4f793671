/*
 * Runs short build texts through the target functions and compares the resulting Target, or the
 * position and text of the error, with literal expectations. The tests of build text go through
 * RunFile(), which clears items_ and err_ before it evaluates, so what target() and err_ show
 * afterwards belongs to the latest run. The table tests rely on this to run case after case in one
 * fixture. The output directory check is a protected method, so its test reaches it through a
 * small subclass and hands it parsed patterns directly.
 */
#include "functions/target_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "functions/group_target_generator.h"
#include "functions/target_generator_test_util.h"
#include "lang/scope.h"
#include "model/substitution_pattern.h"
#include "model/target.h"
#include "model/test_with_scope.h"

namespace {

// Puts a space after each label, the last included, so expected strings end in a space and an
// empty list gives "". The true argument adds the toolchain in parentheses, which lets a test tell
// ":dd" in the default toolchain from ":dd(//other:tc)".
std::string Names(const LabelTargetVector& deps) {
  std::string out;
  for (const LabelTargetPair& dep : deps)
    out += dep.label.GetUserVisibleName(true) + " ";
  return out;
}

// Passes false, so config labels are compared without their toolchain. The order of the configs is
// kept and is part of the comparison.
std::string Names(const UniqueVector<LabelConfigPair>& configs) {
  std::string out;
  for (const LabelConfigPair& config : configs)
    out += config.label.GetUserVisibleName(false) + " ";
  return out;
}

// Relative labels and paths here resolve against //foo/, the directory that RunFile() gives the
// file, while those starting with "//" stay as written.
TEST_F(TargetGeneratorTest, ReadsTheCommonVariables) {
  ASSERT_EQ("", RunFile(R"qb(group("g") {
  all_dependent_configs = [ ":adc" ]
  public_configs = [ "//cfg:pc", ":pc2" ]
  data = [ "dir/", "file.txt", "//abs/x", "../up.txt", "/sys/lib.so" ]
  deps = [ ":d" ]
  public_deps = [ "//p" ]
  data_deps = [ ":dd(//other:tc)" ]
  metadata = {
    b = [ "x" ]
    a = []
  }
  testonly = true
  assert_no_deps = [ "//bad/*" ]
  visibility = [ ":*" ]
  write_runtime_deps = "//out/Debug/g.runtime_deps"
})qb"));
  const Target* t = target();
  ASSERT_TRUE(t);
  EXPECT_EQ(OutputType::Group, t->output_type());
  EXPECT_EQ("//foo:g(//toolchain:default)",
            t->label().GetUserVisibleName(true));
  EXPECT_NE(nullptr, t->defined_from());
  EXPECT_EQ("//foo:adc ", Names(t->all_dependent_configs()));
  EXPECT_EQ("//cfg:pc //foo:pc2 ", Names(t->public_configs()));
  // "../up.txt" climbs from //foo/ to the source root and becomes "//up.txt". "dir/" keeps its
  // trailing slash, and the absolute system path passes through unchanged.
  EXPECT_EQ((std::vector<std::string>{"//foo/dir/", "//foo/file.txt", "//abs/x",
                                      "//up.txt", "/sys/lib.so"}),
            t->data());
  EXPECT_EQ("//foo:d(//toolchain:default) ", Names(t->private_deps()));
  // A label without a colon takes its name from the last directory, so "//p" means //p:p.
  EXPECT_EQ("//p:p(//toolchain:default) ", Names(t->public_deps()));
  EXPECT_EQ("//foo:dd(//other:tc) ", Names(t->data_deps()));
  ASSERT_EQ(2u, t->metadata().contents().size());
  // The build text sets b before a, yet a comes first: the contents iterate by name and not in the
  // order of assignment.
  EXPECT_EQ("a", t->metadata().contents().begin()->first);
  EXPECT_EQ("[\"x\"]", t->metadata().contents().at("b").ToText(true));
  EXPECT_EQ("//foo/", t->metadata().source_dir().value());
  EXPECT_NE(nullptr, t->metadata().origin());
  EXPECT_TRUE(t->testonly());
  ASSERT_EQ(1u, t->assert_no_deps().size());
  EXPECT_EQ("//bad/*", t->assert_no_deps()[0].Describe());
  // ":*" covers the targets of //foo/ itself, so //foo/:x may depend on the group and //bar/:x may
  // not.
  EXPECT_TRUE(t->visibility().CanSeeMe(setup_.MakeLabel("//foo/", "x")));
  EXPECT_FALSE(t->visibility().CanSeeMe(setup_.MakeLabel("//bar/", "x")));
  // The file is stored relative to the build directory //out/Debug/, which is cut from the front
  // of the path.
  EXPECT_EQ("g.runtime_deps", t->write_runtime_deps_output().value());
}

// An absent variable is not an error. Without "visibility" the target is visible from anywhere,
// and an unset runtime deps file is an empty path.
TEST_F(TargetGeneratorTest, DefaultsWhenNothingIsSet) {
  ASSERT_EQ("", RunFile("group(\"g\") {}"));
  const Target* t = target();
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->data().empty());
  EXPECT_TRUE(t->metadata().contents().empty());
  EXPECT_FALSE(t->testonly());
  EXPECT_TRUE(t->visibility().CanSeeMe(setup_.MakeLabel("//any/", "x")));
  EXPECT_TRUE(t->write_runtime_deps_output().value().empty());
}

// Expected strings have the form that RunFile() returns, line:column: message. The column singles
// out the bad value: in data = [ "ok", 1 ] the list starts at column 10 and the integer at 18, and
// 2:18 is reported.
TEST_F(TargetGeneratorTest, Errors) {
  struct {
    const char* source;
    const char* error;
  } cases[] = {
      // copy() reaches the generator without the argument check of the
      // other target functions.
      {"copy() {}", "1:1: Target generator requires one string argument."},
      {"copy(\"a\", \"b\") {}",
       "1:1: Target generator requires one string argument."},
      {"copy(1) {}", "1:1: Target generator requires one string argument."},
      {"target(\"nonsense\", \"a\") {}", "1:1: Not a known target type"},
      // Both bundle types reach their own readers.
      {"bundle_data(\"a\") {}", "1:1: Empty sources for bundle_data target."},
      {"create_bundle(\"a\") {\n  bundle_root_dir = 1\n}",
       "2:21: This is not a string."},
      {"group(\"a\") {\n  all_dependent_configs = [ \":c\", \":c\" ]\n}",
       "2:35: Duplicate item in list"},
      {"group(\"a\") {\n  public_configs = \":c\"\n}",
       "2:20: This is not a list."},
      {"group(\"a\") {\n  data = \"x\"\n}", "2:10: This is not a list."},
      {"group(\"a\") {\n  data = [ \"ok\", 1 ]\n}",
       "2:18: This is not a string."},
      {"group(\"a\") {\n  data = [ \"\" ]\n}", "2:12: Empty file path."},
      {"group(\"a\") {\n  deps = [ 1 ]\n}", "2:12: This is not a string."},
      {"group(\"a\") {\n  public_deps = [ \"\" ]\n}",
       "2:19: Dependency string is empty."},
      {"group(\"a\") {\n  data_deps = 1\n}", "2:15: This is not a list."},
      {"group(\"a\") {\n  metadata = 3\n}", "2:14: This is not a scope."},
      {"group(\"a\") {\n  metadata = {\n    a = \"x\"\n  }\n}",
       "3:9: This is not a list."},
      {"group(\"a\") {\n  testonly = 1\n}", "2:14: This is not a boolean."},
      {"group(\"a\") {\n  assert_no_deps = \"//a\"\n}",
       "2:20: This is not a list."},
      {"group(\"a\") {\n  visibility = 1\n}", "2:16: This is not a list."},
      {"group(\"a\") {\n  write_runtime_deps = \"//src/a.deps\"\n}",
       "2:24: File is not inside output directory."},
      {"group(\"a\") {\n  write_runtime_deps = [ \"a\" ]\n}",
       "2:24: This is not a string."},
      // The first failing variable in reading order is the one reported.
      {"group(\"a\") {\n  testonly = 1\n  data = 2\n}",
       "3:10: This is not a list."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.error, RunFile(c.source));
    // RunFile() emptied items_ before the run, so this shows that the failing case handed nothing
    // to the collector.
    EXPECT_TRUE(items_.empty());
  }
}

// RunFile() returns no help text, so it is read from err_. That has to happen before the next
// RunFile(), which resets err_.
TEST_F(TargetGeneratorTest, ErrorHelpTexts) {
  EXPECT_NE("", RunFile("copy(1) {}"));
  EXPECT_EQ("Otherwise I'm not sure what to call this target.",
            err_.help_text());

  EXPECT_NE("", RunFile("target(\"nonsense\", \"a\") {}"));
  EXPECT_EQ("I am very confused by the target type \"nonsense\"",
            err_.help_text());

  EXPECT_NE("", RunFile("group(\"a\") {\n  write_runtime_deps = \"//a\"\n}"));
  EXPECT_EQ(
      "The given file should be in the output directory. Normally you would "
      "specify\n\"$target_out_dir/foo\" or \"$target_gen_dir/foo\". I "
      "interpreted this as\n\"//a\".",
      err_.help_text());
}

// The false argument leaves the file's scope without an item collector. The same text succeeds
// with one, as the test of the defaults shows.
TEST_F(TargetGeneratorTest, NeedsAnItemCollector) {
  EXPECT_EQ("1:1: Can't define a target in this context.",
            RunFile("group(\"a\") {}", false));
  EXPECT_EQ("", err_.help_text());
}

// "datadeps" fills the same list as "data_deps" when it stands alone. When both are set it stays
// unread, so the unused value check of the block reports it.
TEST_F(TargetGeneratorTest, DataDepsAndTheOlderName) {
  ASSERT_EQ("", RunFile("group(\"a\") {\n  datadeps = [ \":old\" ]\n}"));
  ASSERT_TRUE(target());
  EXPECT_EQ("//foo:old(//toolchain:default) ", Names(target()->data_deps()));

  // With both set, only the new name is read.
  EXPECT_EQ("3:14: Assignment had no effect.",
            RunFile("group(\"a\") {\n  data_deps = [ \":new\" ]\n"
                    "  datadeps = [ \":old\" ]\n}"));
}

// The file-level metadata would be invalid for a target's own contents only if it were read; an
// empty result shows that the lookup stops at the block of the group.
TEST_F(TargetGeneratorTest, MetadataIsReadOnlyFromTheTargetsOwnBlock) {
  ASSERT_EQ("", RunFile("metadata = {\n  a = [ 1 ]\n}\ngroup(\"g\") {}"));
  ASSERT_TRUE(target());
  EXPECT_TRUE(target()->metadata().contents().empty());
}

// Exposes the output-directory check of the generators.
class PatternChecker : public GroupTargetGenerator {
 public:
  using GroupTargetGenerator::GroupTargetGenerator;
  // CheckPatternInOutputDir() is protected, so the test needs this public way in. The inherited
  // constructors let it be built from a target, a scope and an Err.
  bool Check(const SubstitutionPattern& pattern, const Value& value) const {
    return CheckPatternInOutputDir(pattern, value);
  }
};

// Literal paths are judged after ".." is resolved. "//out/Debug/gen/../a.h" becomes
// //out/Debug/a.h and passes, while "//out/Debug/gen/../../Release/a" becomes //out/Release/a and
// fails.
TEST_F(TargetGeneratorTest, CheckPatternInOutputDir) {
  struct {
    const char* pattern;
    const char* error;
  } cases[] = {
      {"//out/Debug/a.h", ""},
      {"//out/Debug/{{source_file_part}}", ""},
      {"//src/a.h", "File is not inside output directory."},
      // Resolving ".." leaves the build directory, which would let a
      // generated file overwrite a build file.
      {"//out/Debug/../../BUILD.qb", "File is not inside output directory."},
      {"//out/Debug/gen/../../Release/a",
       "File is not inside output directory."},
      {"//out/Debug/gen/../a.h", ""},
      // Only the first piece is looked at.
      {"{{target_gen_dir}}/a.h", ""},
      {"{{source_gen_dir}}/{{source_name_part}}.h", ""},
      {"{{root_out_dir}}/a", ""},
      {"{{source_name_part}}.h", "File is not inside output directory."},
      {"", "This has an empty value in it."},
  };
  std::unique_ptr<Target> target =
      setup_.MakeTarget("//foo/", "t", OutputType::Group);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    // The value has no origin node, so errors carry no position here and just the message is
    // compared.
    Value value(nullptr, c.pattern);
    SubstitutionPattern pattern = ParseTestPattern(c.pattern);
    Err err;
    PatternChecker checker(target.get(), setup_.scope(), nullptr, &err);
    // An empty expected error stands for success, so the return value and the message are checked
    // against the same table column.
    EXPECT_EQ(c.error[0] == '\0', checker.Check(pattern, value));
    EXPECT_EQ(c.error, err.message());
  }

  // The table compares messages alone. This case pins the help text too, which names
  // {{source_gen_dir}} as a choice because patterns may hold substitutions.
  Value value(nullptr, "{{source}}");
  Err err;
  PatternChecker checker(target.get(), setup_.scope(), nullptr, &err);
  EXPECT_FALSE(checker.Check(ParseTestPattern("{{source}}"), value));
  EXPECT_EQ(
      "The given file should be in the output directory. Normally you\n"
      "would specify\n\"$target_out_dir/foo\" or \"{{source_gen_dir}}/foo\".",
      err.help_text());
}

}  // namespace
