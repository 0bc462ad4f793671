/*
 * Tests the expansion of a single output pattern and the error for an undefined bundle directory.
 * The fixture defines all four directories on a create_bundle target, and Apply wraps a pattern
 * and a source in a rule of the bundle_data target. The failure test then takes one directory away
 * at a time and puts it back.
 */
#include "model/bundle_file_rule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lang/err.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/token.h"
#include "model/bundle_data.h"
#include "model/target.h"
#include "model/test_with_scope.h"

namespace {

class BundleFileRuleTest : public testing::Test {
 protected:
  BundleFileRuleTest()
      : definition_(Token(Location(nullptr, 12, 3, 0), TokenType::IDENTIFIER,
                          "create_bundle")) {
    bundle_ = setup_.MakeTarget("//foo/", "bundle", OutputType::CreateBundle);
    bundle_->set_defined_from(&definition_);
    data_ = setup_.MakeTarget("//foo/", "data", OutputType::BundleData);
    BundleData& bundle_data = bundle_->bundle_data();
    bundle_data.set_root_dir(SourceDir("//out/Debug/App.app/"));
    bundle_data.set_contents_dir(SourceDir("//out/Debug/App.app/Contents/"));
    bundle_data.set_resources_dir(
        SourceDir("//out/Debug/App.app/Contents/Resources/"));
    bundle_data.set_executable_dir(
        SourceDir("//out/Debug/App.app/Contents/MacOS/"));
  }

  // Applies `pattern` as the rule of data_ to `source`.
  bool Apply(const char* pattern, const char* source, std::string* result,
             Err* err) {
    // The rule is built afresh for each call, with the source both in its list and as the
    // argument; the expansion uses only the argument.
    BundleFileRule rule(data_.get(), {SourceFile(source)},
                        ParseTestPattern(pattern));
    SourceFile expanded;
    if (!rule.ApplyPatternToSource(setup_.settings(), bundle_.get(),
                                   bundle_->bundle_data(), SourceFile(source),
                                   &expanded, err)) {
      return false;
    }
    *result = expanded.value();
    return true;
  }

  TestWithScope setup_;
  // The bundle keeps a pointer to this node, so it is declared before bundle_ and destroyed after
  // it.
  IdentifierNode definition_;
  std::unique_ptr<Target> bundle_;
  std::unique_ptr<Target> data_;
};

// The directories end in '/', so "{{bundle_resources_dir}}/" yields a doubled separator that must
// collapse, while "{{bundle_executable_dir}}bin/" needs none of its own.
// "{{source_root_relative_dir}}" turns "//foo/res/icon.png" into "foo/res". The last pattern is
// purely literal, so the source has no effect on it.
TEST_F(BundleFileRuleTest, ApplyPatternToSource) {
  struct Case {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"{{bundle_resources_dir}}/{{source_file_part}}",
       "//out/Debug/App.app/Contents/Resources/icon.png"},
      {"{{bundle_root_dir}}/{{source_name_part}}.x",
       "//out/Debug/App.app/icon.x"},
      {"{{bundle_contents_dir}}/{{source_root_relative_dir}}/"
       "{{source_file_part}}",
       "//out/Debug/App.app/Contents/foo/res/icon.png"},
      {"{{bundle_executable_dir}}bin/{{source_file_part}}",
       "//out/Debug/App.app/Contents/MacOS/bin/icon.png"},
      {"//out/Debug/App.app/fixed.txt", "//out/Debug/App.app/fixed.txt"},
  };
  for (const Case& c : cases) {
    std::string result;
    Err err;
    ASSERT_TRUE(Apply(c.pattern, "//foo/res/icon.png", &result, &err))
        << c.pattern << ": " << err.message();
    EXPECT_EQ(c.expected, result) << c.pattern;
  }
}

TEST_F(BundleFileRuleTest, MissingBundleDirectory) {
  using Getter = const SourceDir& (BundleData::*)() const;
  using Setter = void (BundleData::*)(const SourceDir&);
  // Pairs each property name with its accessors, so a name wired to the wrong directory in the
  // rule would show up.
  struct Case {
    const char* property;
    Getter get;
    Setter set;
  } cases[] = {
      {"bundle_root_dir", &BundleData::root_dir, &BundleData::set_root_dir},
      {"bundle_contents_dir", &BundleData::contents_dir,
       &BundleData::set_contents_dir},
      {"bundle_resources_dir", &BundleData::resources_dir,
       &BundleData::set_resources_dir},
      {"bundle_executable_dir", &BundleData::executable_dir,
       &BundleData::set_executable_dir},
  };
  BundleData& bundle_data = bundle_->bundle_data();
  // Each round restores the saved directory at its end; otherwise later rounds would run with
  // several missing and the checks on the others would fail.
  for (const Case& c : cases) {
    // Only this one directory is missing; the others stay defined.
    SourceDir saved = (bundle_data.*c.get)();
    (bundle_data.*c.set)(SourceDir());
    std::string pattern = std::string("{{") + c.property + "}}/x.png";
    std::string result;
    Err err;
    EXPECT_FALSE(Apply(pattern.c_str(), "//foo/res/icon.png", &result, &err))
        << c.property;
    EXPECT_EQ(std::string("Property ") + c.property + " is required.",
              err.message());
    EXPECT_EQ(std::string("In order to expand {{") + c.property +
                  "}} in //foo:data, the property needs to be defined in the "
                  "create_bundle target.",
              err.help_text());
    EXPECT_EQ(12, err.location().line_number());

    // The other directories expand without it.
    for (const Case& other : cases) {
      if (&other == &c) continue;
      // Here the pattern is the directory alone, with no literal or source part.
      std::string other_pattern = std::string("{{") + other.property + "}}";
      EXPECT_TRUE(
          Apply(other_pattern.c_str(), "//foo/res/icon.png", &result, &err))
          << other.property << " without " << c.property;
    }
    (bundle_data.*c.set)(saved);
  }
}

// Calls the error function directly, since only the label of the rule's target matters. "second"
// is not the default toolchain, so the label must include it.
TEST_F(BundleFileRuleTest, MissingPropertyErrorNamesOtherToolchain) {
  Target other(
      setup_.settings(),
      Label(SourceDir("//foo/"), "data", SourceDir("//toolchain/"), "second"),
      {});
  other.set_output_type(OutputType::BundleData);
  Err err = MakeMissingBundlePropertyError(setup_.settings(), bundle_.get(),
                                           &other, "bundle_root_dir");
  EXPECT_EQ(
      "In order to expand {{bundle_root_dir}} in "
      "//foo:data(//toolchain:second), the property needs to be defined in "
      "the create_bundle target.",
      err.help_text());
}

}  // namespace
