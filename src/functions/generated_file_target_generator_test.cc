/*
 * Runs small build files through the generator and checks either the resulting target or the
 * error. RunFile returns an empty string on success and otherwise the position and message of the
 * error, while the help text has to be read from err_. After a successful run target() gives the
 * target that run made. The sources behave as a file in //foo/ with //out/Debug as the output
 * directory.
 */
#include "functions/generated_file_target_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "functions/target_generator_test_util.h"
#include "lang/scope.h"
#include "model/target.h"
#include "model/test_with_scope.h"

namespace {

class GeneratedFileTargetGeneratorTest : public TargetGeneratorTest {};

// Covers a string, a list, a number and a scope as "contents", since the generator accepts a value
// of whatever type, and checks that it arrives unchanged next to the output and the conversion.
TEST_F(GeneratedFileTargetGeneratorTest, Contents) {
  struct {
    const char* contents;
    // The expected ToText(true) form, with strings quoted. Empty for the scope case, where only
    // the type is compared.
    const char* text;
  } cases[] = {
      {"\"text\"", "\"text\""},
      {"[ \"a\", 1 ]", "[\"a\", 1]"},
      {"7", "7"},
      {"{\n    a = 1\n  }", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contents);
    // Comparing with an empty string, rather than testing for success, makes a failing case print
    // its error.
    ASSERT_EQ("", RunFile(std::string("generated_file(\"g\") {\n"
                                      "  outputs = [ \"//out/Debug/g.txt\" ]\n"
                                      "  contents = ") +
                          c.contents + "\n  output_conversion = \"json\"\n}"));
    const Target* t = target();
    ASSERT_TRUE(t);
    EXPECT_EQ(OutputType::GeneratedFile, t->output_type());
    ASSERT_EQ(1u, t->action_values().outputs.list().size());
    EXPECT_EQ("//out/Debug/g.txt",
              t->action_values().outputs.list()[0].ToText());
    if (c.text[0]) {
      EXPECT_EQ(c.text, t->contents().ToText(true));
    } else {
      EXPECT_EQ(ValueType::kScope, t->contents().type());
    }
    EXPECT_EQ("json", t->output_conversion().string_value());
    EXPECT_TRUE(t->data_keys().empty());
  }
}

// The first run leaves out or empties the optional variables to show their defaults; the second
// sets them.
TEST_F(GeneratedFileTargetGeneratorTest, DataKeys) {
  ASSERT_EQ("", RunFile("generated_file(\"g\") {\n"
                        "  outputs = [ \"//out/Debug/g.txt\" ]\n"
                        "  data_keys = [ \"files\", \"more\" ]\n"
                        "  rebase = \"\"\n}"));
  const Target* t = target();
  ASSERT_TRUE(t);
  EXPECT_EQ((std::vector<std::string>{"files", "more"}), t->data_keys());
  // No walk keys walks everything; no rebase and no conversion by default.
  EXPECT_EQ(std::vector<std::string>{""}, t->walk_keys());
  // The source sets rebase to an empty string, which must come out the same as leaving it out.
  EXPECT_TRUE(t->rebase().is_null());
  EXPECT_EQ(ValueType::kString, t->output_conversion().type());
  EXPECT_EQ("", t->output_conversion().string_value());
  // "contents" was never set, so the target still has its initial none value.
  EXPECT_EQ(ValueType::kNone, t->contents().type());

  ASSERT_EQ("", RunFile("generated_file(\"g\") {\n"
                        "  outputs = [ \"//out/Debug/g.txt\" ]\n"
                        "  data_keys = [ \"files\" ]\n"
                        "  walk_keys = [ \"deps\", \"more\" ]\n"
                        "  rebase = \"sub\"\n}"));
  // The second run makes a new target, so the pointer from the first must not be used any further.
  t = target();
  ASSERT_TRUE(t);
  EXPECT_EQ((std::vector<std::string>{"deps", "more"}), t->walk_keys());
  // "sub" is resolved against the directory of the running file, so //foo/ and "sub" give
  // //foo/sub/, with the closing slash of a directory.
  EXPECT_EQ("//foo/sub/", t->rebase().value());
}

// Each case breaks one rule and pins the position as well as the message. Errors about a missing
// or miscounted variable point at the call, 1:1, and errors about a value point at that value.
TEST_F(GeneratedFileTargetGeneratorTest, Errors) {
  const char kOut[] = "  outputs = [ \"//out/Debug/g\" ]\n";
  struct {
    // A std::string because most sources are joined from pieces around kOut, which two plain
    // literals could not be.
    std::string source;
    const char* error;
  } cases[] = {
      {"generated_file(\"g\") {\n  contents = 1\n}",
       "1:1: generated_file target must have exactly one output."},
      {"generated_file(\"g\") {\n"
       "  outputs = [ \"//out/Debug/a\", \"//out/Debug/b\" ]\n"
       "  contents = 1\n}",
       "1:1: generated_file target must have exactly one output."},
      {"generated_file(\"g\") {\n"
       "  outputs = [ \"//out/Debug/{{source_name_part}}\" ]\n"
       "  contents = 1\n}",
       "2:13: Source expansions not allowed here."},
      // The file is written during generation: a path that climbs out of
      // the build directory must not pass.
      {"generated_file(\"g\") {\n"
       "  outputs = [ \"//out/Debug/../../BUILD.qb\" ]\n"
       "  contents = 1\n}",
       "2:15: File is not inside output directory."},
      {"generated_file(\"g\") {\n  outputs = [ \"//foo/g\" ]\n"
       "  contents = 1\n}",
       "2:15: File is not inside output directory."},
      {"generated_file(\"g\") {\n" + std::string(kOut) + "}",
       "1:1: Either contents or data_keys should be set."},
      {"generated_file(\"g\") {\n" + std::string(kOut) +
           "  rebase = \"x\"\n  walk_keys = [ \"k\" ]\n}",
       "1:1: Either contents or data_keys should be set."},
      {"generated_file(\"g\") {\n" + std::string(kOut) +
           "  contents = 1\n  data_keys = [ \"k\" ]\n}",
       "4:15: data_keys won't be used."},
      {"generated_file(\"g\") {\n" + std::string(kOut) +
           "  contents = 1\n  rebase = \"x\"\n}",
       "4:12: rebase won't be used."},
      {"generated_file(\"g\") {\n" + std::string(kOut) +
           "  contents = 1\n  walk_keys = [ \"k\" ]\n}",
       "4:15: walk_keys won't be used."},
      {"generated_file(\"g\") {\n" + std::string(kOut) +
           "  data_keys = \"k\"\n}",
       "3:15: This is not a list."},
      {"generated_file(\"g\") {\n" + std::string(kOut) +
           "  data_keys = [ \"k\", 1 ]\n}",
       "3:22: This is not a string."},
      {"generated_file(\"g\") {\n" + std::string(kOut) +
           "  data_keys = [ \"k\" ]\n  rebase = 1\n}",
       "4:12: This is not a string."},
      {"generated_file(\"g\") {\n" + std::string(kOut) +
           "  data_keys = [ \"k\" ]\n  walk_keys = [ 1 ]\n}",
       "4:17: This is not a string."},
      {"generated_file(\"g\") {\n" + std::string(kOut) +
           "  contents = 1\n  output_conversion = 1\n}",
       "4:23: This is not a string."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.error, RunFile(c.source));
    // A call that fails must not hand over a half-filled target.
    EXPECT_TRUE(items_.empty());
  }
}

// Covers the three help texts the generator writes itself. The string from RunFile lacks them, so
// each is read from err_ before the next run replaces it.
TEST_F(GeneratedFileTargetGeneratorTest, ErrorHelpTexts) {
  // Only the failure matters here; the exact message is pinned in the Errors test.
  EXPECT_NE("", RunFile("generated_file(\"g\") {\n  contents = 1\n}"));
  EXPECT_EQ(
      "You must specify exactly one value in the \"outputs\" array for the "
      "destination of the write\n(see \"qb help generated_file\").",
      err_.help_text());

  EXPECT_NE("", RunFile("generated_file(\"g\") {\n"
                        "  outputs = [ \"//out/Debug/g\" ]\n}"));
  EXPECT_EQ(
      "The generated_file target requires either the \"contents\" variable "
      "or the \"data_keys\" variable be set. See \"qb help "
      "generated_file\".",
      err_.help_text());

  // The help text is built around the name of the refused variable, so data_keys stands for rebase
  // and walk_keys too.
  EXPECT_NE("", RunFile("generated_file(\"g\") {\n"
                        "  outputs = [ \"//out/Debug/g\" ]\n"
                        "  contents = 1\n  data_keys = [ \"k\" ]\n}"));
  EXPECT_EQ(
      "\"contents\" is defined on this target, and so setting data_keys will "
      "have no effect as no metdata collection will occur.",
      err_.help_text());
}

}  // namespace
