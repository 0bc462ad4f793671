/*
 * Runs build files holding one copy target and checks the resulting Target or the error. RunFile
 * returns an empty string on success, else the location and message of the error.
 */
#include "functions/copy_target_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "functions/target_generator_test_util.h"
#include "lang/scope.h"
#include "model/target.h"
#include "model/test_with_scope.h"

namespace {

class CopyTargetGeneratorTest : public TargetGeneratorTest {};

TEST_F(CopyTargetGeneratorTest, ReadsSourcesAndTheOutputPattern) {
  ASSERT_EQ("", RunFile("copy(\"c\") {\n  sources = [ \"a.txt\", \"b.txt\" ]\n"
                        "  outputs = [ \"//out/Debug/gen/a/{{source_file_part}}"
                        "\" ]\n}"));
  const Target* t = target();
  // The target is dereferenced below, so the test must stop when there is none.
  ASSERT_TRUE(t);
  EXPECT_EQ(OutputType::Copy, t->output_type());
  ASSERT_EQ(2u, t->sources().size());
  // Relative sources are resolved from //foo/.
  EXPECT_EQ("//foo/b.txt", t->sources()[1].value());
  ASSERT_EQ(1u, t->action_values().outputs.list().size());
  // The pattern is stored unexpanded; reading the target does not replace {{source_file_part}} by
  // file names.
  EXPECT_EQ("//out/Debug/gen/a/{{source_file_part}}",
            t->action_values().outputs.list()[0].ToText());
}

TEST_F(CopyTargetGeneratorTest, Errors) {
  // Errors start with line and column. 1:1 is the copy call itself, used when a count is wrong;
  // 3:13 is the opening bracket of outputs, and 3:15 is the first entry in it.
  struct {
    const char* source;
    const char* error;
    const char* help;
  } cases[] = {
      {"copy(\"c\") {\n  sources = [ \"a\" ]\n"
       "  outputs = [ \"{{target_gen_dir}}/{{source_file_part}}\" ]\n}",
       "3:13: Invalid substitution type.",
       "The substitution {{target_gen_dir}} isn't valid for something\n"
       "operating on a source file such as this."},
      {"copy(\"c\") {\n  sources = [ \"a\" ]\n"
       "  outputs = [ \"//out/Debug/a\", \"//out/Debug/b\" ]\n}",
       "1:1: Copy command must have exactly one output.",
       "You must specify exactly one value in the \"outputs\" array for the "
       "destination of the copy\n(see \"qb help copy\"). If there are "
       "multiple sources to copy, use source expansion\n(see \"qb help "
       "source_expansion\")."},
      {"copy(\"c\") {\n  sources = [ \"a\" ]\n}",
       "1:1: Copy command must have exactly one output.", nullptr},
      // Missing sources are reported first.
      {"copy(\"c\") {\n  outputs = [ \"//out/Debug/a\", \"//out/Debug/b\" ]\n}",
       "1:1: Empty sources for copy command.",
       "You have to specify at least one file to copy in the \"sources\"."},
      {"copy(\"c\") {\n  sources = []\n  outputs = [ \"//out/Debug/a\" ]\n}",
       "1:1: Empty sources for copy command.", nullptr},
      {"copy(\"c\") {\n  sources = [ \"a\" ]\n  outputs = [ \"//src/a\" ]\n}",
       "3:15: File is not inside output directory.", nullptr},
      {"copy(\"c\") {\n  sources = [ \"\" ]\n  outputs = [ \"//out/Debug/a\" "
       "]\n}",
       "2:15: Empty file path.", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.error, RunFile(c.source));
    // A null help means that the row checks the message only.
    if (c.help) {
      EXPECT_EQ(c.help, err_.help_text());
    }
    // A failed target must not appear among the finished items.
    EXPECT_TRUE(items_.empty());
  }
}

}  // namespace
