/*
 * Checks that patterns split into the right pieces, name their placeholders in rank order and turn
 * back into the same text. Describe() writes the pieces in a readable form that shows where one
 * ends and the next begins, so a wrong split can't pass as the right text. The other tests cover
 * strings with an unknown placeholder, and what copying and parsing again do to the stored state.
 */
#include "model/substitution_pattern.h"

#include <gtest/gtest.h>

#include <string>

#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/token.h"

namespace {

// The ranges as text: literals in quotes, placeholders by name.
std::string Describe(const SubstitutionPattern& pattern) {
  std::string out;
  for (const SubstitutionRange& range : pattern.ranges()) {
    if (!out.empty()) out += " ";
    if (range.type == &SubstitutionLiteral) {
      out += "'" + range.literal + "'";
    } else {
      // Text in a placeholder piece would not show in the output, so it is checked here.
      EXPECT_TRUE(range.literal.empty());
      out += range.type->name;
    }
  }
  return out;
}

TEST(SubstitutionPatternTest, Parse) {
  struct Case {
    const char* in;
    const char* ranges;
    // In rank order, C types first, then Rust, then general, whatever their order in the string. A
    // repeated placeholder is listed once.
    SubstitutionTypes required;
  } cases[] = {
      {"", "", {}},
      {"{{source}}.o", "{{source}} '.o'", {&SubstitutionSource}},
      {"{{source_name_part}}{{source}}",
       "{{source_name_part}} {{source}}",
       {&SubstitutionSource, &SubstitutionSourceNamePart}},
      {"a{b}c}}", "'a{b}c}}'", {}},
      {"<<literal>>", "'<<literal>>'", {}},
      {"x{{source}}}", "'x' {{source}} '}'", {&SubstitutionSource}},
      {"{{label}} {{output}} {{cflags}}",
       "{{label}} ' ' {{output}} ' ' {{cflags}}",
       {&CSubstitutionCFlags, &SubstitutionOutput, &SubstitutionLabel}},
      {"cc {{cflags}} -c {{source}} -o {{output}} {{cflags}}",
       "'cc ' {{cflags}} ' -c ' {{source}} ' -o ' {{output}} ' ' {{cflags}}",
       {&CSubstitutionCFlags, &SubstitutionOutput, &SubstitutionSource}},
      {"{{crate_name}}{{inputs}}{{response_file_name}}",
       "{{crate_name}} {{inputs}} {{response_file_name}}",
       {&CSubstitutionInputs, &RustSubstitutionCrateName,
        &SubstitutionResponseFileName}},
      // A name that is a prefix of a longer one is not confused with it.
      {"{{source_dir}}{{source_out_dir}}",
       "{{source_dir}} {{source_out_dir}}",
       {&SubstitutionSourceDir, &SubstitutionSourceOutDir}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    SubstitutionPattern pattern;
    Err err;
    ASSERT_TRUE(pattern.Parse(c.in, nullptr, &err));
    EXPECT_FALSE(err.has_error());
    EXPECT_EQ(c.ranges, Describe(pattern));
    EXPECT_EQ(c.required, pattern.required_types());
    // The text must come back unchanged, which also covers single braces and a "}}" that closes
    // nothing, both of them plain text.
    EXPECT_EQ(c.in, pattern.ToText());
    EXPECT_EQ(std::string(c.in).empty(), pattern.empty());
  }
}

TEST(SubstitutionPatternTest, UnknownPlaceholder) {
  InputFile file("//BUILD.qb");
  LiteralNode origin(
      Token(Location(&file, 2, 5, 12), TokenType::STRING, "\"x\""));
  struct Case {
    const char* in;
    // Where the failing "{{" starts, counted from 0. In "a{{source}}b{{" the first placeholder
    // takes 1 to 10 and "b" is 11, so the second one is at 12. In "{{{source}}" the search stops
    // at the first two braces, where no name fits, and does not try again one character later.
    int offset;
  } cases[] = {
      {"{{{source}}", 0}, {"out/{{nope}}", 4},    {"{{source", 0},
      {"{{", 0},          {"a{{source}}b{{", 12}, {"{{Source}}", 0},
      {"{{ source}}", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    SubstitutionPattern pattern;
    Err err;
    EXPECT_FALSE(pattern.Parse(c.in, &origin, &err));
    ASSERT_TRUE(err.has_error());
    EXPECT_EQ("Unknown substitution pattern", err.message());
    EXPECT_EQ("Found a {{ at offset " + std::to_string(c.offset) +
                  " and did not find a known substitution following it.",
              err.help_text());
    EXPECT_EQ(2, err.location().line_number());
    // Pieces accepted before the failure, such as "out/", must be gone too.
    EXPECT_TRUE(pattern.empty());
    EXPECT_TRUE(pattern.required_types().empty());
  }
}

TEST(SubstitutionPatternTest, ReparseAndCopy) {
  InputFile file("//BUILD.qb");
  LiteralNode origin(
      Token(Location(&file, 1, 1, 0), TokenType::STRING, "\"x\""));
  SubstitutionPattern pattern;
  Err err;
  ASSERT_TRUE(pattern.Parse("{{output}}.stamp", &origin, &err));
  EXPECT_EQ(&origin, pattern.origin());

  // Copied before `pattern` is parsed again, so the last check can show that the two share no
  // pieces.
  SubstitutionPattern copy = pattern;
  EXPECT_EQ("{{output}} '.stamp'", Describe(copy));
  EXPECT_EQ(&origin, copy.origin());
  EXPECT_EQ(pattern.required_types(), copy.required_types());

  // Parsing again replaces what was there; a failure leaves nothing.
  ASSERT_TRUE(pattern.Parse("{{source}}", nullptr, &err));
  EXPECT_EQ("{{source}}", Describe(pattern));
  EXPECT_EQ(SubstitutionTypes{&SubstitutionSource}, pattern.required_types());
  // Follows a successful parse, so both the pieces and the placeholder set have something to lose.
  EXPECT_FALSE(pattern.Parse("{{x}}", nullptr, &err));
  EXPECT_TRUE(pattern.empty());
  EXPECT_TRUE(pattern.required_types().empty());

  EXPECT_EQ("{{output}} '.stamp'", Describe(copy));
}

}  // namespace
