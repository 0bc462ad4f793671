/*
 * Checks the values a PerFileValueProvider gives to the names that code in a scope looks up. The
 * fixture pairs one BuildSettings with two Settings, one for the default toolchain and one for
 * another, and each test builds a Scope on one of them, sets its source directory and then
 * attaches a provider. The lookups go through Scope::LookupValue, so they test the link between
 * scope and provider as well as the text of the values.
 */
#include "run/per_file_values.h"

#include <gtest/gtest.h>

#include <string>

#include "lang/source_dir.h"
#include "model/build_settings.h"
#include "model/label.h"
#include "model/settings.h"

namespace {

class PerFileValuesTest : public testing::Test {
 protected:
  // Both Settings name //tc:default as the default toolchain, but only default_settings_ has it as
  // its own, so current_toolchain and default_toolchain differ just in the "other" cases.
  PerFileValuesTest()
      : default_settings_(InitBuildSettings(&build_settings_), ""),
        other_settings_(&build_settings_, "other/") {
    Label default_label(SourceDir("//tc/"), "default");
    Label other_label(SourceDir("//tc/"), "other");
    default_settings_.set_toolchain_label(default_label);
    default_settings_.set_default_toolchain_label(default_label);
    other_settings_.set_toolchain_label(other_label);
    other_settings_.set_default_toolchain_label(default_label);
  }

  // Returns its argument so that it can run inside the member initializer list. The paths are thus
  // set before either Settings is constructed; this relies on build_settings_ being declared
  // before them.
  static const BuildSettings* InitBuildSettings(BuildSettings* settings) {
    settings->set_root_path("/src");
    settings->set_build_dir(SourceDir("//out/Debug/"));
    settings->set_python_path("/usr/bin/python3");
    return settings;
  }

  BuildSettings build_settings_;
  Settings default_settings_;
  Settings other_settings_;
};

TEST_F(PerFileValuesTest, StringVariables) {
  struct Case {
    bool other_toolchain;
    bool target_vars;
    const char* name;
    const char* expected;  // Null: not provided.
  };
  const Case kCases[] = {
      {false, true, "current_toolchain", "//tc:default"},
      {false, true, "default_toolchain", "//tc:default"},
      {false, true, "python_path", "/usr/bin/python3"},
      {false, true, "root_build_dir", "//out/Debug"},
      {false, true, "root_out_dir", "//out/Debug"},
      {false, true, "root_gen_dir", "//out/Debug/gen"},
      {false, true, "target_gen_dir", "//out/Debug/gen/foo"},
      {false, true, "target_out_dir", "//out/Debug/obj/foo"},
      {true, true, "current_toolchain", "//tc:other"},
      {true, true, "default_toolchain", "//tc:default"},
      {true, true, "root_build_dir", "//out/Debug"},
      {true, true, "root_out_dir", "//out/Debug/other"},
      {true, true, "root_gen_dir", "//out/Debug/other/gen"},
      {true, true, "target_gen_dir", "//out/Debug/other/gen/foo"},
      {true, true, "target_out_dir", "//out/Debug/other/obj/foo"},
      // Imports see everything but the target directories.
      {false, false, "current_toolchain", "//tc:default"},
      {false, false, "root_gen_dir", "//out/Debug/gen"},
      {false, false, "target_gen_dir", nullptr},
      {false, false, "target_out_dir", nullptr},
      // Same length as a provided name, other bytes; and near misses.
      {false, true, "target_out_diq", nullptr},
      {false, true, "root_out_di", nullptr},
      {false, true, "foo", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + (c.other_toolchain ? " other" : "") +
                 (c.target_vars ? "" : " import"));
    // Each case gets a new scope and provider, so no cached value can carry over from an earlier
    // case. The provider is declared after the scope it points to and therefore goes first.
    Scope scope(c.other_toolchain ? &other_settings_ : &default_settings_);
    // The source directory forms the tail of the target directories: with "other/" as the output
    // subdirectory, //out/Debug, other, gen and foo join to //out/Debug/other/gen/foo.
    scope.SetSourceDir(SourceDir("//foo/"));
    PerFileValueProvider provider(&scope, c.target_vars);

    const Value* value = scope.LookupValue(c.name, true);
    if (!c.expected) {
      EXPECT_EQ(nullptr, value);
      continue;
    }
    ASSERT_NE(nullptr, value);
    ASSERT_EQ(ValueType::kString, value->type());
    EXPECT_EQ(c.expected, value->string_value());
    // A provided value comes from no expression in a file, so it has no parse node as its origin.
    EXPECT_EQ(nullptr, value->origin());
  }
}

TEST_F(PerFileValuesTest, VersionIsCachedAndWinsOverStoredValues) {
  Scope scope(&default_settings_);
  scope.SetSourceDir(SourceDir("//foo/"));
  // A stored value of the same name is shadowed while the provider lives.
  scope.SetValue("qb_version", Value(nullptr, "stored"), nullptr);
  {
    PerFileValueProvider provider(&scope, true);
    const Value* version = scope.LookupValue("qb_version", true);
    ASSERT_NE(nullptr, version);
    ASSERT_EQ(ValueType::kInteger, version->type());
    EXPECT_EQ(kQbVersionValue, version->int_value());
    // This compares pointers, not contents: a second request must return the very same Value
    // object.
    EXPECT_EQ(version, provider.ProvideValue("qb_version"));

    const Value* dir = provider.ProvideValue("target_out_dir");
    EXPECT_EQ(dir, provider.ProvideValue("target_out_dir"));
  }
  // The inner block has ended and destroyed the provider, so the same lookup now reaches the
  // stored string.
  const Value* stored = scope.LookupValue("qb_version", true);
  ASSERT_NE(nullptr, stored);
  EXPECT_EQ("stored", stored->string_value());
}

}  // namespace
