/*
 * Checks the table of placeholder constants and the functions that order, insert and vet them. The
 * first test pins the contents of the three lists, and the later ones lean on it: ordering is
 * tried at the borders between lists, and the predicates are run over the lists themselves, so a
 * placeholder added to a list is covered without a new case. Constants are compared by address, as
 * their type requires. No state passes from one test to the next.
 */
#include "model/substitution_type.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/token.h"

namespace {

TEST(SubstitutionTypeTest, Lists) {
  EXPECT_EQ(26u, GeneralSubstitutionTypes.size());
  EXPECT_EQ(16u, CSubstitutionTypes.size());
  EXPECT_EQ(6u, RustSubstitutionTypes.size());
  ASSERT_EQ(3u, AllSubstitutionTypeLists.size());
  // Comparing data() shows that the combined table views the three arrays themselves, not copies,
  // and holds them in lookup order.
  EXPECT_EQ(GeneralSubstitutionTypes.data(),
            AllSubstitutionTypeLists[0].data());
  EXPECT_EQ(CSubstitutionTypes.data(), AllSubstitutionTypeLists[1].data());
  EXPECT_EQ(RustSubstitutionTypes.data(), AllSubstitutionTypeLists[2].data());

  EXPECT_EQ(&SubstitutionLiteral, GeneralSubstitutionTypes[0]);
  EXPECT_STREQ("<<literal>>", SubstitutionLiteral.name);
  EXPECT_EQ(nullptr, SubstitutionLiteral.ninja_name);

  // Every other name is "{{word}}", found in one list only, with a Ninja
  // name; only {{source}} and {{inputs}} share theirs.
  std::set<std::string> names;
  std::set<std::string> ninja_names;
  for (SubstitutionTypeList list : AllSubstitutionTypeLists) {
    for (const SubstitutionType* type : list) {
      if (type == &SubstitutionLiteral) continue;
      std::string_view name(type->name);
      EXPECT_TRUE(name.starts_with("{{") && name.ends_with("}}")) << name;
      // The first "}}" must also be the last two characters, which rules out a second pair inside
      // the name. For "{{source}}", 10 characters long, both sides are 8.
      EXPECT_EQ(name.size() - 2, name.find("}}")) << name;
      EXPECT_TRUE(names.insert(type->name).second) << name;
      // ASSERT rather than EXPECT, because the next statement builds a std::string from this
      // pointer, which must not be null.
      ASSERT_NE(nullptr, type->ninja_name) << name;
      if (!ninja_names.insert(type->ninja_name).second) {
        EXPECT_STREQ("in", type->ninja_name) << name;
      }
    }
  }
  // 26 + 16 + 6 gives 48 types. Without the literal that leaves 47 names, and the shared "in"
  // makes one Ninja name fewer, 46.
  EXPECT_EQ(47u, names.size());
  EXPECT_EQ(46u, ninja_names.size());

  struct Case {
    const SubstitutionType* type;
    const char* name;
    const char* ninja_name;
  } cases[] = {
      {&SubstitutionOutput, "{{output}}", "out"},
      {&SubstitutionSource, "{{source}}", "in"},
      {&SubstitutionBundleProductType, "{{bundle_product_type}}",
       "product_type"},
      {&SubstitutionBundlePartialInfoPlist, "{{bundle_partial_info_plist}}",
       "partial_info_plist"},
      {&SubstitutionResponseFileName, "{{response_file_name}}", "rspfile"},
      {&CSubstitutionInputs, "{{inputs}}", "in"},
      {&CSubstitutionInputsNewline, "{{inputs_newline}}", "in_newline"},
      {&CSubstitutionArFlags, "{{arflags}}", "arflags"},
      {&RustSubstitutionExterns, "{{externs}}", "externs"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.name, c.type->name);
    EXPECT_STREQ(c.ninja_name, c.type->ninja_name);
  }
  // The last slot of each list is checked, so a wrong entry at the end shows even when the sizes
  // are right.
  EXPECT_EQ(&SubstitutionResponseFileName, GeneralSubstitutionTypes[25]);
  EXPECT_EQ(&CSubstitutionArFlags, CSubstitutionTypes[15]);
  EXPECT_EQ(&RustSubstitutionExterns, RustSubstitutionTypes[5]);
}

TEST(SubstitutionTypeTest, OrderIsCThenRustThenGeneral) {
  SubstitutionTypes types;
  // Eight inserts in mixed order, with SubstitutionOutput and CSubstitutionCFlags given twice,
  // must leave six sorted entries.
  for (const SubstitutionType* type :
       {&SubstitutionLabel, &SubstitutionOutput, &RustSubstitutionCrateName,
        &CSubstitutionCFlags, &SubstitutionLiteral, &SubstitutionOutput,
        &CSubstitutionAsmFlags, &CSubstitutionCFlags}) {
    InsertSubstitutionType(&types, type);
  }
  SubstitutionTypes expected = {
      &CSubstitutionAsmFlags, &CSubstitutionCFlags, &RustSubstitutionCrateName,
      &SubstitutionLiteral,   &SubstitutionOutput,  &SubstitutionLabel};
  EXPECT_EQ(expected, types);

  // These pairs sit at the borders: the last C type against the first Rust type, then the last
  // Rust type against the literal, which opens the general list.
  EXPECT_TRUE(
      SubstitutionTypeLess(&CSubstitutionArFlags, &RustSubstitutionCrateName));
  EXPECT_TRUE(
      SubstitutionTypeLess(&RustSubstitutionExterns, &SubstitutionLiteral));
  // A type is not less than itself, as a strict ordering needs.
  EXPECT_FALSE(SubstitutionTypeLess(&SubstitutionOutput, &SubstitutionOutput));
  EXPECT_FALSE(SubstitutionTypeLess(&SubstitutionSource, &CSubstitutionLibs));
}

TEST(SubstitutionTypeTest, Predicates) {
  const SubstitutionType* source_types[] = {
      &SubstitutionLiteral,
      &SubstitutionSource,
      &SubstitutionSourceNamePart,
      &SubstitutionSourceFilePart,
      &SubstitutionSourceDir,
      &SubstitutionSourceRootRelativeDir,
      &SubstitutionSourceGenDir,
      &SubstitutionSourceOutDir,
      &SubstitutionSourceTargetRelative,
  };
  std::set<const SubstitutionType*> source(std::begin(source_types),
                                           std::end(source_types));
  int accepted = 0;
  for (SubstitutionTypeList list : AllSubstitutionTypeLists) {
    for (const SubstitutionType* type : list) {
      bool is_source = source.count(type) > 0;
      EXPECT_EQ(is_source, IsValidSourceSubstitution(type)) << type->name;
      EXPECT_EQ(is_source || type == &SubstitutionResponseFileName,
                IsValidScriptArgsSubstitution(type))
          << type->name;
      // The bool adds 0 or 1. Nine source types and the response file name make 10.
      accepted += IsValidScriptArgsSubstitution(type);
    }
  }
  EXPECT_EQ(10, accepted);
  EXPECT_FALSE(IsValidSourceSubstitution(&SubstitutionResponseFileName));
  EXPECT_TRUE(IsValidScriptArgsSubstitution(&SubstitutionResponseFileName));
}

TEST(SubstitutionTypeTest, EnsureValidSubstitutions) {
  InputFile file("//BUILD.qb");
  LiteralNode origin(
      Token(Location(&file, 4, 9, 30), TokenType::STRING, "\"x\""));

  // One Err serves both passing calls, so the check after them shows that neither set it. The
  // empty list passes because it holds nothing to refuse.
  Err err;
  EXPECT_TRUE(
      EnsureValidSubstitutions({}, IsValidSourceSubstitution, &origin, &err));
  EXPECT_TRUE(
      EnsureValidSubstitutions({&SubstitutionSource, &SubstitutionSourceDir},
                               IsValidSourceSubstitution, &origin, &err));
  EXPECT_FALSE(err.has_error());

  // The first refused type in sequence order is named.
  EXPECT_FALSE(EnsureValidSubstitutions(
      {&SubstitutionSource, &SubstitutionOutput, &SubstitutionLabel},
      IsValidSourceSubstitution, &origin, &err));
  ASSERT_TRUE(err.has_error());
  EXPECT_EQ("Invalid substitution type.", err.message());
  EXPECT_EQ(
      "The substitution {{output}} isn't valid for something\n"
      "operating on a source file such as this.",
      err.help_text());
  // Line and column come from the Location given to the origin's token above, so the error points
  // at the node passed in.
  EXPECT_EQ(4, err.location().line_number());
  EXPECT_EQ(9, err.location().column_number());
}

}  // namespace
