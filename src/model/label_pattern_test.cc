/*
 * Checks pattern parsing, its errors, matching and printing, mostly through tables of pattern
 * texts. The tests go through GetPattern, by way of the Parse helper except where errors need a
 * source position, so matching and printing are tested on patterns as the parser builds them.
 * Patterns of type None are constructed directly, since no text yields them. SCOPED_TRACE names
 * the row that failed, and a failed ASSERT ends the whole test, leaving later rows unchecked.
 */
#include "model/label_pattern.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lang/err.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/token.h"
#include "lang/value.h"

namespace {

// Relative inputs resolve against this directory unless a test passes another, so "sub:*" means
// "//base/sub/".
const SourceDir kBase("//base/");

// The value has no origin and the source root is empty, which is enough where no error position is
// checked.
LabelPattern Parse(const std::string& text, Err* err,
                   const SourceDir& current_dir = kBase) {
  return LabelPattern::GetPattern(current_dir, "", Value(nullptr, text), err);
}

// Builds a label with a null toolchain, which patterns limited to a toolchain must reject.
Label L(const char* dir, const char* name) {
  return Label(SourceDir(dir), name);
}
Label L(const char* dir, const char* name, const char* tc_dir,
        const char* tc_name) {
  return Label(SourceDir(dir), name, SourceDir(tc_dir), tc_name);
}

// The rows cover both parsing routes. Those without a star yield Match with a name; those with a
// star yield one of the directory types and an empty name, even when ":*" was written.
TEST(LabelPatternTest, GetPattern) {
  struct Case {
    const char* input;
    LabelPatternType type;
    const char* dir;  // Null for the null directory.
    const char* name;
    const char* toolchain;  // User-visible name; empty for none.
  } cases[] = {
      {"//a:b", LabelPatternType::Match, "//a/", "b", ""},
      {"x", LabelPatternType::Match, "//base/x/", "x", ""},
      {"//a:b(//tc:c)", LabelPatternType::Match, "//a/", "b", "//tc:c"},
      {":*", LabelPatternType::Directory, "//base/", "", ""},
      {"//a:*", LabelPatternType::Directory, "//a/", "", ""},
      {"sub:*", LabelPatternType::Directory, "//base/sub/", "", ""},
      {"//a/*", LabelPatternType::RecursiveDirectory, "//a/", "", ""},
      {"//a/*:*", LabelPatternType::RecursiveDirectory, "//a/", "", ""},
      {"./*", LabelPatternType::RecursiveDirectory, "//base/", "", ""},
      {"*", LabelPatternType::RecursiveDirectory, nullptr, "", ""},
      {"*:*", LabelPatternType::RecursiveDirectory, nullptr, "", ""},
      {"//*", LabelPatternType::RecursiveDirectory, "//", "", ""},
      {"//a/*(//tc:c)", LabelPatternType::RecursiveDirectory, "//a/", "",
       "//tc:c"},
      // Whatever follows the toolchain is ignored.
      {"//a/*(//tc:c)junk", LabelPatternType::RecursiveDirectory, "//a/", "",
       "//tc:c"},
      {"//a:*(//tc)", LabelPatternType::Directory, "//a/", "", "//tc:tc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Err err;
    LabelPattern pattern = Parse(c.input, &err);
    // Stop here on an error, as the checks below would otherwise compare the row with the default
    // pattern.
    ASSERT_FALSE(err.has_error()) << err.message();
    EXPECT_EQ(c.type, pattern.type());
    if (c.dir)
      EXPECT_EQ(c.dir, pattern.dir().value());
    else
      EXPECT_TRUE(pattern.dir().is_null());
    EXPECT_EQ(c.name, pattern.name());
    // The null label prints as empty text, so a row with "" also checks that no toolchain was set.
    EXPECT_EQ(c.toolchain, pattern.toolchain().GetUserVisibleName(false));
    // A pattern's toolchain never has a toolchain of its own.
    EXPECT_TRUE(pattern.toolchain().toolchain_dir().is_null());
  }
}

TEST(LabelPatternTest, GetPatternErrors) {
  // Help texts are compared in full, including line breaks and spelling, so a change of wording in
  // the parser has to be made here too.
  const std::string kFullDirHelp =
      "You did \"foo*\" but this thing doesn't do general pattern\n"
      "matching. Instead, you have to add a slash: \"foo/*\" to match\n"
      "all targets in a directory hierarchy.";
  const std::string kSuffixHelp =
      "The pattern contained a '*' that wasn't at the end.";
  const std::string kInvalidHelp =
      "You seem to be using the wildcard more generally that is supported.\n"
      "Did you mean \"foo:*\" to match everything in the file, or\n"
      "\"./*\" to recursively match everything in the currend subtree.";
  struct Case {
    const char* input;
    const char* message;
    std::string help;
  } cases[] = {
      {"", "Label pattern must not be empty.", ""},
      {"//a*", "'*' must match full directories in a label pattern.",
       kFullDirHelp},
      {"//a/*b/*", "Label patterns only support wildcard suffixes.",
       kSuffixHelp},
      {"//a:b*", "Invalid label pattern.", kInvalidHelp},
      {"//a/*:b", "Invalid label pattern.", kInvalidHelp},
      {"//a/*(//tc", "No close paren when looking for toolchain name.", ""},
      {"//a/*(//t*)", "Can't have a wildcard in the toolchain.", ""},
      // A plain label or the toolchain part fails as a label does.
      {"//a:b(//t", "Bad toolchain name.",
       "Toolchain name must end in a \")\" at the end of the label."},
      {"//a/*()", "Dependency string is empty.", ""},
  };
  LiteralNode node(
      Token(Location(nullptr, 5, 1, 0), TokenType::STRING, "\"x\""));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Err err;
    LabelPattern pattern =
        LabelPattern::GetPattern(kBase, "", Value(&node, c.input), &err);
    ASSERT_TRUE(err.has_error());
    EXPECT_EQ(c.message, err.message());
    EXPECT_EQ(c.help, err.help_text());
    EXPECT_EQ(5, err.location().line_number());
    // The default pattern.
    EXPECT_EQ(LabelPatternType::Match, pattern.type());
    EXPECT_TRUE(pattern.dir().is_null());
    EXPECT_EQ("", pattern.name());
    EXPECT_TRUE(pattern.toolchain().is_null());
  }

  Err err;
  // The type check has to come before the string is read, so an integer ends in an error.
  Value not_string(&node, static_cast<int64_t>(3));
  LabelPattern::GetPattern(kBase, "", not_string, &err);
  EXPECT_EQ("This is not a string.", err.message());
}

TEST(LabelPatternTest, Matches) {
  struct Case {
    const char* pattern;
    Label label;
    bool matches;
  } cases[] = {
      {"//a/*", L("//a/", "x"), true},
      {"//a/*", L("//a/b/", "x"), true},
      {"//a/*", L("//ab/", "x"), false},
      {"//a:*", L("//a/", "x"), true},
      {"//a:*", L("//a/b/", "x"), false},
      {"//a:b", L("//a/", "b"), true},
      {"//a:b", L("//a/", "b", "//tc/", "d"), true},
      {"//a:b", L("//a/", "c"), false},
      {"//a:b", L("//a/b/", "b"), false},
      {"*", L("/usr/", "x"), true},
      {"*", L("//a/", "x", "//tc/", "c"), true},
      {"//*", L("//q/r/", "x"), true},
      {"//*", L("/usr/", "x"), false},
      {"//a/*(//tc:c)", L("//a/b/", "x", "//tc/", "c"), true},
      {"//a/*(//tc:c)", L("//a/b/", "x", "//tc/", "d"), false},
      {"//a/*(//tc:c)", L("//a/b/", "x"), false},
      {"//a/*", L("//a/b/", "x", "//tc/", "d"), true},
      {"//a:b(//tc:c)", L("//a/", "b", "//tc/", "c"), true},
      {"//a:b(//tc:c)", L("//a/", "b", "//tc2/", "c"), false},
  };
  for (const Case& c : cases) {
    // Several rows share a pattern, so the trace adds the label, with its toolchain, to tell them
    // apart.
    SCOPED_TRACE(std::string(c.pattern) + " " +
                 c.label.GetUserVisibleName(true));
    Err err;
    LabelPattern pattern = Parse(c.pattern, &err);
    ASSERT_FALSE(err.has_error()) << err.message();
    EXPECT_EQ(c.matches, pattern.Matches(c.label));
  }

  // Directory and toolchain are null here, which would let a recursive pattern match everything;
  // the type alone must make the result false.
  LabelPattern none(LabelPatternType::None, SourceDir(), "", Label());
  EXPECT_FALSE(none.Matches(L("//a/", "b")));
}

// The output is the canonical form, not the input: ":*" gains its directory and "(//tc)" becomes
// "(//tc:tc)". The current directory varies by row to show that the root prints as "//." before a
// colon.
TEST(LabelPatternTest, Describe) {
  struct Case {
    const char* pattern;
    const char* current_dir;
    const char* description;
  } cases[] = {
      {"//a/*", "//base/", "//a/*"},
      {"*", "//base/", "*"},
      {":*", "//", "//.:*"},
      {"//a:*", "//base/", "//a:*"},
      {"//a:b(//tc:c)", "//base/", "//a:b(//tc:c)"},
      {"//a/*(//tc)", "//base/", "//a/*(//tc:tc)"},
      {":x", "//", "//.:x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    Err err;
    LabelPattern pattern = Parse(c.pattern, &err, SourceDir(c.current_dir));
    ASSERT_FALSE(err.has_error()) << err.message();
    EXPECT_EQ(c.description, pattern.Describe());
  }
  // The directory "//a/" is set on purpose, to show that type None leaves it out.
  EXPECT_EQ("",
            LabelPattern(LabelPatternType::None, SourceDir("//a/"), "", Label())
                .Describe());
}

}  // namespace
