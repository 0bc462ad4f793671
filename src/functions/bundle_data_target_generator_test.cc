/*
 * Checks how bundle_data blocks are read, from build file text to the finished target or the exact
 * error. One test reads back a full target, one runs patterns that must be accepted, and a table
 * pairs faulty inputs with their message and, where given, their help text. RunFile returns "" on
 * success; target(), err_ and items_ then show what the run left behind.
 */
#include "functions/bundle_data_target_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "functions/target_generator_test_util.h"
#include "lang/scope.h"
#include "model/target.h"
#include "model/test_with_scope.h"

namespace {

class BundleDataTargetGeneratorTest : public TargetGeneratorTest {};

TEST_F(BundleDataTargetGeneratorTest, ReadsSourcesAndTheOutputPattern) {
  ASSERT_EQ("", RunFile(R"qb(bundle_data("b") {
  sources = [ "a.png", "//img/b.png" ]
  outputs = [ "{{bundle_resources_dir}}/{{source_file_part}}" ]
  deps = [ ":d" ]
})qb"));
  const Target* t = target();
  ASSERT_TRUE(t);
  EXPECT_EQ(OutputType::BundleData, t->output_type());
  ASSERT_EQ(2u, t->sources().size());
  // A relative source is placed under the build file's directory, while one starting with // is
  // kept as written.
  EXPECT_EQ("//foo/a.png", t->sources()[0].value());
  EXPECT_EQ("//img/b.png", t->sources()[1].value());
  ASSERT_EQ(1u, t->action_values().outputs.list().size());
  // The pattern is stored with its placeholders in place; reading the target does not expand them
  // for the two sources.
  EXPECT_EQ("{{bundle_resources_dir}}/{{source_file_part}}",
            t->action_values().outputs.list()[0].ToText());
  // The common variables are read as for every target.
  EXPECT_EQ(1u, t->private_deps().size());
}

// Every pattern opens with a bundle directory, and what follows may be literal text or any
// accepted placeholder. The last one shows that a second bundle directory further on is allowed
// too, since only the opening piece is tied to a place.
TEST_F(BundleDataTargetGeneratorTest, AcceptedOutputPatterns) {
  const char* patterns[] = {
      "{{bundle_root_dir}}/Info.plist",
      "{{bundle_contents_dir}}/{{source_root_relative_dir}}/"
      "{{source_name_part}}"
      ".x",
      "{{bundle_executable_dir}}/{{source_target_relative}}",
      "{{bundle_resources_dir}}/{{bundle_root_dir}}",
  };
  for (const char* pattern : patterns) {
    SCOPED_TRACE(pattern);
    // The explicit std::string is needed because two character pointers cannot be joined with +.
    EXPECT_EQ("", RunFile(std::string("bundle_data(\"b\") {\n"
                                      "  sources = [ \"a\" ]\n"
                                      "  outputs = [ \"") +
                          pattern + "\" ]\n}"));
    EXPECT_TRUE(target());
  }
}

// Rows cover bad patterns, missing sources, a wrong number of outputs and errors from reading the
// sources. The column tells which check spoke: 3:15 is the first entry of the list, 3:13 the list
// itself, as for a placeholder that is not allowed, and 1:1 the call, used by the checks made once
// everything is read.
TEST_F(BundleDataTargetGeneratorTest, Errors) {
  const char kOneOutputHelp[] =
      "You must specify exactly one value in the \"output\" array for "
      "thedestination\ninto the generated bundle (see \"qb help "
      "bundle_data\"). If there are multiple\nsources to copy, use source "
      "expansion (see \"qb help source_expansion\").";
  // Used for both ways of missing the bundle directory: a literal path, and a pattern that opens
  // with a source placeholder.
  const char kBundleDirHelp[] =
      "The given file should be in the output directory. Normally you\nwould "
      "specify {{bundle_resources_dir}} or such substitution.";
  struct {
    const char* source;
    const char* error;
    // A null pointer means the help is not checked in that row, whereas "" demands that the error
    // has none.
    const char* help;
  } cases[] = {
      // A literal path fails even when it lies in the build directory.
      {"bundle_data(\"b\") {\n  sources = [ \"a\" ]\n"
       "  outputs = [ \"//out/Debug/a\" ]\n}",
       "3:15: File is not inside bundle directory.", kBundleDirHelp},
      {"bundle_data(\"b\") {\n  sources = [ \"a\" ]\n"
       "  outputs = [ \"{{source_file_part}}\" ]\n}",
       "3:15: File is not inside bundle directory.", kBundleDirHelp},
      {"bundle_data(\"b\") {\n  sources = [ \"a\" ]\n"
       "  outputs = [ \"{{bundle_root_dir}}/{{source}}\" ]\n}",
       "3:13: Invalid substitution type.",
       "The substitution {{source}} isn't valid for something\noperating on "
       "a bundle_data file such as this."},
      {"bundle_data(\"b\") {\n  sources = [ \"a\" ]\n"
       "  outputs = [ \"{{target_gen_dir}}/a\" ]\n}",
       "3:13: Invalid substitution type.",
       "The substitution {{target_gen_dir}} isn't valid for something\n"
       "operating on a bundle_data file such as this."},
      {"bundle_data(\"b\") {\n  sources = [ \"a\" ]\n  outputs = [ \"\" ]\n}",
       "3:15: This has an empty value in it.", ""},
      {"bundle_data(\"b\") {\n  sources = [ \"a\" ]\n"
       "  outputs = [ \"{{bundle_root_dir}}/{{bogus}}\" ]\n}",
       "3:15: Unknown substitution pattern", nullptr},
      {"bundle_data(\"b\") {\n  sources = [ \"a\" ]\n  outputs = \"x\"\n}",
       "3:13: This is not a list.", nullptr},
      // Missing sources are reported first, with or without outputs.
      {"bundle_data(\"b\") {}", "1:1: Empty sources for bundle_data target.",
       "You have to specify at least one file in the \"sources\"."},
      {"bundle_data(\"b\") {\n  sources = []\n"
       "  outputs = [ \"{{bundle_root_dir}}/a\", \"{{bundle_root_dir}}/b\" "
       "]\n}",
       "1:1: Empty sources for bundle_data target.", nullptr},
      {"bundle_data(\"b\") {\n  sources = [ \"a\" ]\n}",
       "1:1: Target bundle_data must have exactly one ouput.", kOneOutputHelp},
      {"bundle_data(\"b\") {\n  sources = [ \"a\" ]\n  outputs = []\n}",
       "1:1: Target bundle_data must have exactly one ouput.", nullptr},
      {"bundle_data(\"b\") {\n  sources = [ \"a\" ]\n"
       "  outputs = [ \"{{bundle_root_dir}}/a\", \"{{bundle_root_dir}}/b\" "
       "]\n}",
       "1:1: Target bundle_data must have exactly one ouput.", nullptr},
      {"bundle_data(\"b\") {\n  sources = \"a\"\n}",
       "2:13: This is not a list.", nullptr},
      {"bundle_data(\"b\") {\n  sources = [ \"\" ]\n}",
       "2:15: Empty file path.", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.error, RunFile(c.source));
    // Null must not reach the comparison, which would read it as a string.
    if (c.help) {
      EXPECT_EQ(c.help, err_.help_text());
    }
    // A block that fails must not leave a target behind, whichever check refused it.
    EXPECT_TRUE(items_.empty());
  }
}

}  // namespace
